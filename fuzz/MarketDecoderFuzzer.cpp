// Price-service bodies and stored house choices of any shape must fail with the JSON
// reader's error or the shape error, never crash.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "InventoryCore/Market/HouseDetector.h"
#include "InventoryCore/Market/MarketDecoder.h"
#include "InventoryCore/Market/MarketDecodingError.h"

using namespace hoardwell;

namespace {

template <typename Decode>
void expectOnlyDecodingErrors(Decode decode) {
    try {
        decode();
    } catch (const nlohmann::json::exception&) {
    } catch (const MarketDecodingError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    expectOnlyDecodingErrors([&] {
        MarketHouses houses = MarketDecoder::houses(std::string(body));
        HouseDetector::choose(houses, "Horde", "Realm", {}, {});
    });
    expectOnlyDecodingErrors([&] {
        MarketSnapshot snapshot = MarketDecoder::snapshot(std::string(body));
        HouseDetector::OwnPrices own;
        for (const auto& row : snapshot.rows) own[row.itemID] = row.market.value_or(1);
        HouseDetector::score(own, snapshot);
        if (!snapshot.rows.empty()) {
            snapshot.row(snapshot.rows.front().itemID, snapshot.rows.front().name);
            snapshot.itemURL(snapshot.rows.front().itemID);
        }
    });
    expectOnlyDecodingErrors([&] {
        MarketHistory history = MarketDecoder::history(std::string(body));
        for (const auto& [itemID, slots] : history.items) history.points(itemID);
    });
    try {
        HouseDetector::Choice::fromJSONData(body);
    } catch (const nlohmann::json::exception&) {
    } catch (const HouseDetector::ChoiceDecodingError&) {
    }
    return 0;
}
