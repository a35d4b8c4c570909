#include "App/Views/Overview/PriceSourceCard.h"

#include <QVBoxLayout>

#include "App/Format/QtText.h"
#include "App/Views/Shared/WebLink.h"
#include "App/Views/Shared/ThemedLabel.h"
#include "App/Views/Overview/OverviewTexts.h"
#include "InventoryCore/Market/MarketClient.h"
#include "InventoryCore/TradeSkillMaster/TradeSkillMaster.h"

namespace hoardwell {

PriceSourceCard::PriceSourceCard(const InventorySnapshot& snapshot, Date now, QWidget* parent)
    : RoundedPanel(&Theme::paper, 0.9, 12, parent) {
    setObjectName(QStringLiteral("overview.priceSources"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    for (const QString& text : priceSourceLines(snapshot, now)) {
        auto* line = new ThemedLabel(text, &Theme::body);
        line->setTextStyle(TextStyle::callout);
        line->setWordWrap(true);
        column->addWidget(line);
    }
    auto addLink = [column](const QString& identifier, std::string_view text, const std::string& address) {
        auto* link = new WebLink;
        link->setObjectName(identifier);
        link->setLink(qtText(text), qtText(address));
        column->addWidget(link, 0, Qt::AlignLeft);
    };
    if (snapshot.prices)
        addLink(QStringLiteral("overview.attribution"), MarketClient::attribution, MarketClient::attributionURL());
    if (snapshot.tradeSkillMaster)
        addLink(QStringLiteral("overview.tsmAttribution"), TradeSkillMaster::attribution,
                TradeSkillMaster::attributionURL());
}

}  // namespace hoardwell
