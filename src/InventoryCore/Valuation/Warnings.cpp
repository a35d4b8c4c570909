#include <cmath>
#include <limits>

#include "InventoryCore/Valuation/Money.h"
#include "InventoryCore/Valuation/Valuator.h"
#include "Platform/Numbers.h"

namespace hoardwell::Valuator {

namespace {

constexpr double day = 86400;
constexpr double mailWarningDays = 14;
constexpr double mailCriticalDays = 3;
constexpr double pricesStaleAfter = 6 * 3600;

// A damaged file may hold an expiry that is not a real moment: it counts as none.
std::optional<Date> usableExpiry(const InventoryRecord& record) {
    if (record.expiresAt && std::isfinite(record.expiresAt->secondsSince1970)) return record.expiresAt;
    return std::nullopt;
}

std::string wholeSecondsText(Date date) {
    if (auto seconds = checkedInt64(date.secondsSince1970)) return integerText(*seconds);
    return integerText(date.secondsSince1970 > 0 ? std::numeric_limits<int64_t>::max()
                                                 : std::numeric_limits<int64_t>::min());
}

std::optional<InventoryWarning> mailWarning(const CharacterInventory& character, Date now) {
    std::optional<Date> earliest;
    for (const auto& record : character.records) {
        if (record.place != ItemPlace::mail) continue;
        auto expiry = usableExpiry(record);
        if (expiry && *expiry > now && (!earliest || *expiry < *earliest)) earliest = expiry;
    }
    if (!earliest) return std::nullopt;
    const double days = earliest->secondsSince(now) / day;
    if (days > mailWarningDays) return std::nullopt;
    return InventoryWarning{
        "mail-" + character.name,
        InventoryWarning::Kind::mailExpiring,
        days <= mailCriticalDays ? InventoryWarning::Severity::critical : InventoryWarning::Severity::warning,
        "Mail for " + character.name + " starts expiring in " + integerText(static_cast<int64_t>(std::floor(days))) +
            " days (" + Money::day(*earliest) + "). Take the items out of the mailbox.",
        earliest,
    };
}

}  // namespace

std::vector<InventoryWarning> warnings(const AccountData& account, std::optional<Date> updatedAt, Date now) {
    std::vector<InventoryWarning> result;
    for (const auto& character : account.characters) {
        if (auto mail = mailWarning(character, now)) result.push_back(std::move(*mail));
        for (const auto& record : character.records) {
            if (record.place != ItemPlace::auctions) continue;
            auto expiry = usableExpiry(record);
            if (!expiry || *expiry > now) continue;
            result.push_back(InventoryWarning{
                "auction-" + character.name + "-" + record.auctionKey() + "-" + wholeSecondsText(*expiry),
                InventoryWarning::Kind::auctionEnded,
                InventoryWarning::Severity::warning,
                "The auction for " + record.name + " (" + character.name + ") ended " + Money::day(*expiry) +
                    ". Check the mailbox: it sold or came back.",
                expiry,
            });
        }
    }
    if (!updatedAt || !std::isfinite(updatedAt->secondsSince1970)) {
        result.push_back(InventoryWarning{"prices-missing", InventoryWarning::Kind::noPrices,
                                          InventoryWarning::Severity::info,
                                          "No market prices yet. Values use your own Auctionator scans only.",
                                          std::nullopt});
    } else if (now.secondsSince(*updatedAt) > pricesStaleAfter) {
        result.push_back(InventoryWarning{"prices-stale", InventoryWarning::Kind::pricesStale,
                                          InventoryWarning::Severity::info,
                                          "Market prices are from " + Money::day(*updatedAt) + " and may be out of date.",
                                          updatedAt});
    }
    return result;
}

}  // namespace hoardwell::Valuator
