#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "InventoryCore/Account/CharacterInventory.h"
#include "InventoryCore/Account/ItemPlace.h"
#include "InventoryCore/Market/MarketHistory.h"
#include "InventoryCore/TradeSkillMaster/TSMItem.h"
#include "InventoryCore/TradeSkillMaster/TSMPrices.h"
#include "InventoryCore/Valuation/Decision.h"
#include "Platform/Date.h"

namespace hoardwell {

// One stack of an item as one character holds it.
struct Holding {
    std::string character{};
    ItemPlace place = ItemPlace::bags;
    int64_t count = 0;
    std::optional<Date> expiresAt{};

    friend bool operator==(const Holding&, const Holding&) = default;
};

// One item group across all characters, with its prices, list and reason.
struct ValuedItem {
    std::string id{};   // the item key, with "#bound" for bound copies; unique in a snapshot
    std::string key{};  // overrides are stored under it
    int64_t itemID = 0;
    std::string name{};
    int64_t quality = 0;
    int64_t count = 0;
    bool tradable = false;
    std::vector<Holding> holdings{};
    std::optional<int64_t> unitPrice{};
    PriceSource priceSource = PriceSource::none;
    int64_t value = 0;
    std::optional<int64_t> vendorPrice{};
    std::optional<int64_t> minBuyout{};
    std::optional<int64_t> market{};
    std::optional<int64_t> supply{};
    std::optional<double> soldPerDay{};
    std::optional<double> change24h{};
    std::optional<int64_t> average7d{};
    std::optional<int64_t> low{};
    std::optional<int64_t> high{};
    std::optional<int64_t> first{};
    std::optional<int64_t> ownScan{};
    std::optional<Date> ownScanDate{};
    std::optional<int64_t> listAt{};
    std::optional<int64_t> itemClass{};
    std::optional<int64_t> subclass{};
    Decision decision = Decision::sell;
    std::string reason{};
    bool overridden = false;
    std::optional<std::string> marketURL{};
    std::vector<HistoryPoint> history{};
    std::optional<TSMItem> tradeSkillMaster{};

    // The unit price against the 7-day average, minus 1; absent without both or with an
    // average of 0 or less.
    std::optional<double> trend7d() const;

    friend bool operator==(const ValuedItem&, const ValuedItem&) = default;
};

struct InventoryWarning {
    enum class Kind { mailExpiring, auctionEnded, pricesStale, noPrices };
    enum class Severity { info, warning, critical };

    std::string id{};  // stable across valuations
    Kind kind = Kind::noPrices;
    Severity severity = Severity::info;
    std::string message{};
    std::optional<Date> date{};

    friend bool operator==(const InventoryWarning&, const InventoryWarning&) = default;
};

std::string_view rawValue(InventoryWarning::Kind kind);
std::optional<InventoryWarning::Kind> warningKindFromRaw(std::string_view raw);
std::string_view rawValue(InventoryWarning::Severity severity);
std::optional<InventoryWarning::Severity> warningSeverityFromRaw(std::string_view raw);

struct CharacterSummary {
    std::string name{};
    std::string realm{};
    std::string faction{};
    std::string className{};
    int64_t money = 0;
    int64_t tradableValue = 0;
    std::vector<Profession> professions{};

    friend bool operator==(const CharacterSummary&, const CharacterSummary&) = default;
};

struct DecisionTotal {
    Decision decision = Decision::sell;
    int64_t count = 0;
    int64_t value = 0;

    friend bool operator==(const DecisionTotal&, const DecisionTotal&) = default;
};

// Where the market prices came from.
struct PriceInfo {
    std::string source{};
    std::string region{};
    std::string set{};
    std::string label{};
    std::string faction{};
    int64_t house = 0;
    Date updatedAt{};
    std::string detection{};
    std::string attributionURL{};

    friend bool operator==(const PriceInfo&, const PriceInfo&) = default;
};

// Where the TradeSkillMaster prices came from.
struct TSMInfo {
    TSMPrices::Origin origin = TSMPrices::Origin::desktopApp;
    std::string realm{};
    std::string region{};
    Date updatedAt{};
    std::optional<Date> regionUpdatedAt{};

    // "pvp-horde" reads "PvP Horde", "normal" becomes "PvE", other words are capitalized.
    std::string houseLabel() const;

    friend bool operator==(const TSMInfo&, const TSMInfo&) = default;
};

// The result of one valuation; also the content of snapshot.json.
struct InventorySnapshot {
    Date generatedAt{};
    std::string folder{};
    std::optional<Date> raidDate{};
    std::vector<CharacterSummary> characters{};
    std::vector<ValuedItem> items{};  // most valuable first
    std::vector<InventoryWarning> warnings{};
    std::vector<DecisionTotal> totals{};
    std::optional<PriceInfo> prices{};
    std::optional<TSMInfo> tradeSkillMaster{};

    std::optional<Date> pricesUpdatedAt() const;
    int64_t gold() const;
    int64_t tradableValue() const;
    // The list's total; count and value 0 when the snapshot has none for it.
    DecisionTotal total(Decision decision) const;

    friend bool operator==(const InventorySnapshot&, const InventorySnapshot&) = default;
};

// The player's inputs to one valuation.
struct ValuationSettings {
    std::optional<Date> raidDate{};
    std::map<std::string, Decision> overrides{};  // item key to the player's list
    Date now{};
};

}  // namespace hoardwell
