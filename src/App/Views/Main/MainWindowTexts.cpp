#include "App/Views/Main/MainWindowTexts.h"

#include "App/Format/DateText.h"
#include "App/Format/QtText.h"
#include "App/Model/AppModel.h"
#include "InventoryCore/Valuation/Money.h"
#include "Platform/Numbers.h"

namespace hoardwell {

QString decisionRowText(const InventorySnapshot* snapshot, Decision decision) {
    if (snapshot == nullptr) return {};
    const DecisionTotal total = snapshot->total(decision);
    if (decision != Decision::soulbound && total.value >= 1) return qtText(Money::shortForm(total.value));
    return qtText(integerText(total.count));
}

QString statusText(bool isParsing, bool isFetchingPrices, std::optional<Date> lastParsed,
                   std::optional<Date> pricesUpdatedAt, Date now) {
    if (isParsing) return QStringLiteral("Reading files…");
    if (isFetchingPrices) return QStringLiteral("Fetching prices…");
    QStringList lines;
    if (lastParsed) lines << QStringLiteral("Files read ") + timeOfDayText(*lastParsed);
    if (pricesUpdatedAt) lines << QStringLiteral("Prices updated ") + relativeText(*pricesUpdatedAt, now);
    return lines.join(u'\n');
}

QString statusText(const AppModel& model, Date now) {
    const auto& snapshot = model.snapshot();
    return statusText(model.isParsing(), model.isFetchingPrices(), model.lastParsed(),
                      snapshot ? snapshot->pricesUpdatedAt() : std::nullopt, now);
}

QString refreshHelp(std::optional<Date> nextPriceFetch, Date now) {
    const QString read = QStringLiteral("Read the addon files again (this also happens by itself after /reload)");
    if (nextPriceFetch && *nextPriceFetch > now)
        return read + QStringLiteral(". Umbral Market allows one price fetch per hour; next ") +
               relativeTextEitherWay(*nextPriceFetch, now) + u'.';
    return read + QStringLiteral(" and fetch the latest auction house prices.");
}

}  // namespace hoardwell
