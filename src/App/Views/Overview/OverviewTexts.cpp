#include "App/Views/Overview/OverviewTexts.h"

#include <cmath>
#include <limits>

#include "App/Format/DateText.h"
#include "App/Format/QtText.h"
#include "InventoryCore/Valuation/Money.h"
#include "Platform/Numbers.h"
#include "Platform/UnicodeCase.h"

namespace hoardwell {

namespace {
constexpr double secondsPerDay = 86400;
}

std::optional<QString> raidNoteText(const InventorySnapshot& snapshot, Date now) {
    if (!snapshot.raidDate || !(*snapshot.raidDate > now)) return std::nullopt;
    const Date raid = *snapshot.raidDate;
    return QStringLiteral("Raids open ") + qtText(Money::day(raid)) +
           QStringLiteral(". Raid materials and consumables are held until ") +
           qtText(Money::day(raid.adding(-secondsPerDay))) + QStringLiteral(", then listed for sale.");
}

QStringList priceSourceLines(const InventorySnapshot& snapshot, Date now) {
    QStringList lines;
    if (const auto& prices = snapshot.prices) {
        lines << QStringLiteral("Umbral Market: ") + qtText(prices->label) + u' ' + qtText(capitalized(prices->faction)) +
                     QStringLiteral(" auction house, ") + qtText(prices->region).toUpper() +
                     QStringLiteral(", updated ") + relativeText(prices->updatedAt, now) + QStringLiteral(". ") +
                     qtText(prices->detection) + u'.';
    }
    if (const auto& tsm = snapshot.tradeSkillMaster) {
        const QString origin = tsm->origin == TSMPrices::Origin::desktopApp
                                   ? QStringLiteral("TradeSkillMaster desktop app")
                                   : QStringLiteral("TradeSkillMaster public price files");
        lines << QStringLiteral("TradeSkillMaster: ") + qtText(tsm->houseLabel()) + QStringLiteral(" auction house, ") +
                     qtText(tsm->region).toUpper() + QStringLiteral(", updated ") + relativeText(tsm->updatedAt, now) +
                     QStringLiteral(", from the ") + origin + u'.';
    }
    if (lines.isEmpty()) lines << QStringLiteral("Prices: your own Auctionator scans only.");
    return lines;
}

QString characterSubtitle(const CharacterSummary& character) {
    return qtText(capitalized(character.className)) + QStringLiteral(", ") + qtText(character.faction);
}

QString professionsText(const CharacterSummary& character) {
    QStringList parts;
    for (const auto& profession : character.professions)
        parts << qtText(profession.name) + u' ' + qtText(integerText(profession.level)) + u'/' +
                     qtText(integerText(profession.maxLevel));
    return parts.join(QStringLiteral(", "));
}

QString tileMoneyText(double copper) {
    const double whole = std::trunc(copper);
    int64_t amount = 0;
    if (auto exact = checkedInt64(whole))
        amount = *exact;
    else if (whole > 0)
        amount = std::numeric_limits<int64_t>::max();
    else if (whole < 0)
        amount = std::numeric_limits<int64_t>::min();
    return qtText(Money::shortForm(amount));
}

}  // namespace hoardwell
