#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "InventoryCore/Market/MarketHouses.h"
#include "InventoryCore/Market/MarketSnapshot.h"

namespace hoardwell {

// Picks the auction-house set, and the house of the player's faction in it, whose prices
// lie closest to the player's own latest scans.
namespace HouseDetector {

// How a set was chosen.
class Method {
public:
    struct OwnScans {
        double score = 0;  // median |ln(own / set price)|, never negative, finite
        int64_t overlap = 0;
        friend bool operator==(const OwnScans&, const OwnScans&) = default;
    };
    struct RealmName {
        friend bool operator==(const RealmName&, const RealmName&) = default;
    };
    struct Fallback {
        friend bool operator==(const Fallback&, const Fallback&) = default;
    };
    struct Manual {
        friend bool operator==(const Manual&, const Manual&) = default;
    };
    enum class Kind { ownScans, realmName, fallback, manual };

    static Method ownScans(double score, int64_t overlap) { return Method(OwnScans{score, overlap}); }
    static Method realmName() { return Method(RealmName{}); }
    static Method fallback() { return Method(Fallback{}); }
    static Method manual() { return Method(Manual{}); }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    // The score and overlap when the set was chosen by own scans.
    std::optional<OwnScans> ownScansResult() const;
    // "ownScans", "realmName", "fallback" or "manual".
    std::string_view caseName() const;

    friend bool operator==(const Method&, const Method&) = default;

private:
    explicit Method(std::variant<OwnScans, RealmName, Fallback, Manual> value) : value_(value) {}
    std::variant<OwnScans, RealmName, Fallback, Manual> value_;
};

struct Choice {
    std::string set{};
    std::string label{};
    int64_t house = 0;
    Method method = Method::fallback();

    // Compact JSON: {"set","label","house","method":{"<case>":{...}}}.
    std::string jsonData() const;
    // Throws ChoiceDecodingError (or the JSON reader's error) when the bytes are no choice.
    static Choice fromJSONData(std::string_view bytes);

    friend bool operator==(const Choice&, const Choice&) = default;
};

// Reading a stored choice failed; the caller treats it as no remembered choice.
class ChoiceDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Item ID to the player's own price of the latest scan day, copper.
using OwnPrices = std::map<int64_t, int64_t>;

struct Score {
    double score = 0;
    int64_t overlap = 0;
    friend bool operator==(const Score&, const Score&) = default;
};

// A usable set holding a house for the player's faction, and that house's number.
struct Candidate {
    const MarketHouses::HouseSet* houseSet = nullptr;  // points into the houses document
    int64_t house = 0;
};

// The usable sets whose houses hold the faction key (lower case), in document order.
std::vector<Candidate> candidates(const MarketHouses& houses, const std::string& factionKey);

// Nothing when fewer than 30 items can be compared.
std::optional<Score> score(const OwnPrices& own, const MarketSnapshot& market);

// Nothing only when no usable set holds a house for the faction.
std::optional<Choice> choose(const MarketHouses& houses, std::string_view faction, std::string_view realm,
                             const OwnPrices& own, const std::map<std::string, MarketSnapshot>& markets);

}  // namespace HouseDetector

}  // namespace hoardwell
