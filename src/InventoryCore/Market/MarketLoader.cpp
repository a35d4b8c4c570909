#include "InventoryCore/Market/MarketLoader.h"

#include <vector>

#include "InventoryCore/Market/MarketDecodingError.h"
#include "Platform/Cancellation.h"
#include "Platform/UnicodeCase.h"

namespace hoardwell::MarketLoader {

namespace {

// Fewer own prices than this cannot score any set.
constexpr size_t minimumOwnPrices = 30;

using HouseDetector::Candidate;

std::optional<HouseDetector::Choice> pinnedChoice(const std::vector<Candidate>& sets,
                                                  const std::optional<std::string>& pinnedSet) {
    if (!pinnedSet) return std::nullopt;
    for (const auto& candidate : sets)
        if (candidate.houseSet->set == *pinnedSet)
            return HouseDetector::Choice{candidate.houseSet->set, candidate.houseSet->label, candidate.house,
                                         HouseDetector::Method::manual()};
    return std::nullopt;
}

bool stillListed(const std::vector<Candidate>& sets, const HouseDetector::Choice& remembered) {
    if (remembered.method.kind() == HouseDetector::Method::Kind::manual) return false;
    for (const auto& candidate : sets)
        if (candidate.houseSet->set == remembered.set && candidate.house == remembered.house) return true;
    return false;
}

}  // namespace

MarketData load(const MarketClient& client, const std::string& region, const AccountData& account,
                const std::optional<std::string>& pinnedSet, const std::optional<HouseDetector::Choice>& remembered) {
    const CharacterInventory* first = account.characters.empty() ? nullptr : &account.characters.front();
    const std::string factionKey = lowercased(first ? first->faction : "Horde");
    const std::string realm = first ? first->realm : "";

    MarketData data;
    data.houses = client.houses(region);
    const std::vector<Candidate> sets = HouseDetector::candidates(data.houses, factionKey);

    std::map<std::string, MarketSnapshot> markets;
    std::optional<HouseDetector::Choice> choice = pinnedChoice(sets, pinnedSet);
    if (!choice && remembered && stillListed(sets, *remembered)) choice = remembered;
    if (!choice) {
        const OwnScanPrices* scans = account.primaryScans();
        const HouseDetector::OwnPrices own = scans ? scans->pricesOnLatestDay() : HouseDetector::OwnPrices{};
        if (own.size() >= minimumOwnPrices) {
            for (const auto& candidate : sets) {
                try {
                    markets.emplace(candidate.houseSet->set, client.snapshot(region, candidate.houseSet->set, factionKey));
                } catch (const CancelledError&) {
                    throw;
                } catch (const std::exception&) {
                    // A set whose items do not load cannot win by own scans.
                }
            }
        }
        choice = HouseDetector::choose(data.houses, factionKey, realm, own, markets);
        if (!choice) throw MarketDecodingError("auction house list without a " + factionKey + " house");
    }
    data.choice = *choice;

    auto fetched = markets.find(data.choice.set);
    data.snapshot = fetched != markets.end() ? std::move(fetched->second)
                                             : client.snapshot(region, data.choice.set, factionKey);
    try {
        data.history = client.history(region, data.choice.house);
    } catch (const CancelledError&) {
        throw;
    } catch (const std::exception&) {
        data.history.reset();
    }
    return data;
}

}  // namespace hoardwell::MarketLoader
