/*
 * A detail pane for the selected item that switches between an empty-state page and a scrolling
 * page. setItem stores the item and snapshot, then fills the header, decision card, price grid,
 * TradeSkillMaster grid, chart and holdings in turn; a null item shows the empty page instead.
 * Sections without data hide. The card's list choice goes straight to the model as an override for
 * the remembered item key. restyle keeps the window colour on the theme canvas and colours the
 * subtitle and item name.
 */
#include "App/Views/Inspector/ItemInspector.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <cmath>

#include "App/Format/ItemFormat.h"
#include "App/Format/QtText.h"
#include "App/Format/StyledText.h"
#include "App/Model/AppModel.h"
#include "App/Theme/Theme.h"
#include "App/Views/Inspector/DecisionCard.h"
#include "App/Views/Inspector/InfoGrid.h"
#include "App/Views/Shared/ThemedLabel.h"
#include "App/Views/Shared/WebLink.h"
#include "App/Views/Inspector/PriceChart.h"
#include "App/Views/Items/ContentUnavailableView.h"
#include "InventoryCore/Market/MarketClient.h"
#include "InventoryCore/TradeSkillMaster/TradeSkillMaster.h"
#include "InventoryCore/Valuation/Money.h"
#include "Platform/Numbers.h"

namespace hoardwell {

namespace {

constexpr int bodyPixels = 14;
constexpr int titlePixels = 17;
constexpr int headlinePixels = 13;
constexpr int calloutPixels = 12;

// The enumerators are row indices into the label lists given to prices_ and tradeSkillMaster_ in
// the constructor, so their order must match those lists entry for entry.
enum PriceRow { each, priceFrom, listAt, lowestBuyout, average7d, range, vendorPays, yourScan, listedNow };
enum TSMRow { marketValue, recentValue, historical, regionMarket, regionAverageSale, listingsThatSell, soldADay };

QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal) {
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void setTextColor(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// A missing copper amount becomes nullopt, which hides the row in InfoGrid.
std::optional<StyledText> money(std::optional<int64_t> copper) {
    if (!copper) return std::nullopt;
    return moneyText(copper);
}

// The null colour member makes InfoGrid draw this text in ink.
StyledText plain(const std::string& text) { return StyledText{qtText(text), nullptr, true}; }

// A count from the price data with a C-style number after it; a figure that is not finite
// counts as missing.
std::optional<std::string> fixed(std::optional<double> value, int decimals) {
    // For example, fixed(std::nullopt, 0) and fixed(NaN, 0) both return nullopt, so the caller
    // drops the figure.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return fixedText(*value, decimals);
}

}  // namespace

ItemInspector::ItemInspector(AppModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      pages_(new QStackedLayout(this)),
      empty_(new ContentUnavailableView),
      scroll_(new QScrollArea),
      name_(new QLabel),
      subtitle_(new QLabel),
      card_(new DecisionCard),
      prices_(new InfoGrid({"Each", "Price from", "List at", "Lowest buyout", "7-day average", "Range",
                            "Vendor pays", "Your scan", "Listed now"})),
      tradeSkillMaster_(new InfoGrid({"Market value", "Recent value", "Historical", "Region market",
                                      "Region average sale", "Listings that sell", "Sold a day"})),
      chartTitle_(new QLabel),
      chart_(new PriceChart),
      marketLink_(new WebLink) {
    // The background fills with the Window role, which restyle keeps equal to the theme's canvas
    // colour.
    setAutoFillBackground(true);
    empty_->setContent(QStringLiteral("No item selected"), QStringLiteral("cursorarrow.click"),
                       QStringLiteral("Select an item to see its price history and why it is in this list."));
    // The empty page is added first and shown until setItem gets an item; pages are always
    // switched by widget, not by index.
    pages_->addWidget(empty_);
    pages_->addWidget(scroll_);

    auto* content = new QWidget;
    // Children of content inherit this body size; the other fonts are also derived from this
    // widget's font, so they keep its family.
    content->setFont(sized(font(), bodyPixels));
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);

    auto* header = new QVBoxLayout;
    header->setSpacing(4);
    name_->setObjectName(QStringLiteral("inspector.name"));
    name_->setFont(sized(font(), titlePixels, QFont::DemiBold));
    subtitle_->setFont(sized(font(), calloutPixels));
    for (QLabel* label : {name_, subtitle_}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        header->addWidget(label);
    }
    stack->addLayout(header);
    stack->addWidget(card_);
    stack->addWidget(prices_);
    // itemKey_ is read when the signal fires, so the override always goes to the item shown at
    // that moment.
    connect(card_, &DecisionCard::listChosen, this,
            [this](std::optional<Decision> decision) { model_.setOverride(decision, itemKey_); });

    // body is an out-parameter: makeSection points it at the new section's layout, and each later
    // section reuses it.
    QVBoxLayout* body = nullptr;
    tradeSkillMasterSection_ = makeSection(QStringLiteral("TradeSkillMaster"), 8, &body);
    tradeSkillMaster_->setObjectName(QStringLiteral("inspector.tsm"));
    body->addWidget(tradeSkillMaster_);
    auto* tsmLink = new WebLink;
    tsmLink->setLink(qtText(TradeSkillMaster::attribution), qtText(TradeSkillMaster::attributionURL()));
    body->addWidget(tsmLink, 0, Qt::AlignLeft);
    stack->addWidget(tradeSkillMasterSection_);

    chartSection_ = makeSection({}, 6, &body);
    chartTitle_->setFont(sized(font(), headlinePixels, QFont::Bold));
    // The chart section was made without a heading, so inserting at 0 puts the title above the
    // chart and attribution.
    body->insertWidget(0, chartTitle_);
    body->addWidget(chart_);
    auto* marketAttribution = new WebLink;
    marketAttribution->setLink(qtText(MarketClient::attribution), qtText(MarketClient::attributionURL()));
    body->addWidget(marketAttribution, 0, Qt::AlignLeft);
    stack->addWidget(chartSection_);

    // holdings_ keeps the "Where" section's layout, whose item 0 is the heading label;
    // fillHoldings removes only the items after it.
    stack->addWidget(makeSection(QStringLiteral("Where"), 6, &holdings_));
    stack->addWidget(marketLink_, 0, Qt::AlignLeft);
    stack->addStretch();

    scroll_->setWidget(content);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // With no horizontal scrolling and a resizable widget, the content width follows the viewport
    // and long texts wrap. The vertical bar is always shown, so that width does not change as
    // sections show or hide.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pages_->setCurrentWidget(empty_);
    restyle();
}

QWidget* ItemInspector::makeSection(const QString& heading, int spacing, QVBoxLayout** body) {
    auto* section = new QWidget;
    *body = new QVBoxLayout(section);
    (*body)->setContentsMargins(0, 0, 0, 0);
    (*body)->setSpacing(spacing);
    // An empty heading gives a section without a title label, as the chart section uses.
    if (!heading.isEmpty()) {
        auto* title = new QLabel(heading);
        title->setFont(sized(font(), headlinePixels, QFont::Bold));
        (*body)->addWidget(title);
    }
    return section;
}

// item_ is kept as a raw pointer and read again in restyle, so the item must outlive its time in
// the pane.
void ItemInspector::setItem(const ValuedItem* item, std::shared_ptr<const InventorySnapshot> snapshot) {
    snapshot_ = std::move(snapshot);
    item_ = item;
    // With no item, the key is cleared and the empty page covers the filled sections, which keep
    // their old contents.
    if (!item) {
        itemKey_.clear();
        pages_->setCurrentWidget(empty_);
        return;
    }
    itemKey_ = item->key;
    name_->setText(qtText(item->name));
    subtitle_->setText(QString::fromStdString(integerText(item->count) + " in total, item " + integerText(item->itemID)));
    card_->setItem(*item);
    fillPrices(*item);
    fillTradeSkillMaster(*item);
    fillChart(*item);
    fillHoldings(*item);
    // Without a URL the link is hidden and keeps its previous target.
    if (item->marketURL) marketLink_->setLink(QStringLiteral("Open on Umbral Market"), qtText(*item->marketURL));
    marketLink_->setVisible(item->marketURL.has_value());
    restyle();
    pages_->setCurrentWidget(scroll_);
}

void ItemInspector::fillPrices(const ValuedItem& item) {
    prices_->setValue(each, money(item.unitPrice));
    // The source is shown only beside a unit price; without one, both rows hide.
    prices_->setValue(priceFrom, item.unitPrice ? std::optional(StyledText{qtText(label(item.priceSource))})
                                                : std::nullopt);
    prices_->setValue(listAt, money(item.listAt));
    prices_->setValue(lowestBuyout, money(item.minBuyout));
    prices_->setValue(average7d, money(item.average7d));
    // The range needs both ends; if either is missing the row hides.
    prices_->setValue(range, item.low && item.high ? std::optional(plain(Money::format(*item.low) + " to " +
                                                                         Money::format(*item.high)))
                                                   : std::nullopt);
    prices_->setValue(vendorPays, money(item.vendorPrice));
    std::optional<StyledText> scan;
    if (item.ownScan)
        scan = plain(Money::format(*item.ownScan) + (item.ownScanDate ? ", " + Money::day(*item.ownScanDate) : ""));
    prices_->setValue(yourScan, scan);
    std::optional<StyledText> listed;
    if (item.supply) {
        // For example, supply 42 and soldPerDay 12.0 give "42, about 12 sold a day". A missing or
        // non-finite rate drops only the clause, and the count stays.
        const auto sold = fixed(item.soldPerDay, 0);
        listed = plain(integerText(*item.supply) + (sold ? ", about " + *sold + " sold a day" : ""));
    }
    prices_->setValue(listedNow, listed);
}

void ItemInspector::fillTradeSkillMaster(const ValuedItem& item) {
    // Without TSM data the grid keeps the previous item's values; tradeSkillMasterRows hides them
    // by checking the section.
    tradeSkillMasterSection_->setVisible(item.tradeSkillMaster.has_value());
    if (!item.tradeSkillMaster) return;
    const TSMItem& tsm = *item.tradeSkillMaster;
    tradeSkillMaster_->setValue(marketValue, money(tsm.marketValue));
    tradeSkillMaster_->setValue(recentValue, money(tsm.recent));
    tradeSkillMaster_->setValue(historical, money(tsm.historical));
    tradeSkillMaster_->setValue(regionMarket, money(tsm.regionMarketValue));
    tradeSkillMaster_->setValue(regionAverageSale, money(tsm.regionAverageSale));
    std::optional<StyledText> sells;
    // When roundedPercent gives nothing, the row hides.
    if (tsm.saleRate)
        if (auto percent = roundedPercent(*tsm.saleRate)) sells = plain(integerText(*percent) + "% in the region");
    tradeSkillMaster_->setValue(listingsThatSell, sells);
    std::optional<StyledText> sold;
    // Below 10 a day gets one decimal, otherwise none. The finiteness check here makes the
    // dereference of fixed safe, since fixed returns nullopt only for missing or non-finite
    // values.
    if (tsm.soldPerDay && std::isfinite(*tsm.soldPerDay))
        sold = plain(*fixed(tsm.soldPerDay, *tsm.soldPerDay < 10 ? 1 : 0));
    tradeSkillMaster_->setValue(soldADay, sold);
}

void ItemInspector::fillChart(const ValuedItem& item) {
    chartSection_->setVisible(!item.history.empty());
    if (item.history.empty()) return;
    // The day count is the number of history entries: 14 entries give "Price per unit, last 14
    // days".
    chartTitle_->setText(QString::fromStdString("Price per unit, last " + integerText(static_cast<int64_t>(item.history.size())) +
                                                " days"));
    // Without a snapshot the chart gets no raid date.
    chart_->setHistory(item.history, snapshot_ ? snapshot_->raidDate : std::nullopt);
}

void ItemInspector::fillHoldings(const ValuedItem& item) {
    // takeAt(1) leaves the heading at index 0, and the loop ends when no item follows it. Deleting
    // each row widget also deletes its layout and labels.
    while (QLayoutItem* row = holdings_->takeAt(1)) {
        delete row->widget();
        delete row;
    }
    for (const Holding& holding : item.holdings) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* character = new QLabel(qtText(holding.character));
        character->setTextFormat(Qt::PlainText);
        auto* count = new QLabel(QString::fromStdString(integerText(holding.count)));
        layout->addWidget(character);
        // The label gets a pointer to Theme's muted member rather than a colour.
        layout->addWidget(new ThemedLabel(qtText(label(holding.place)), &Theme::muted));
        layout->addStretch();
        layout->addWidget(count);
        if (holding.expiresAt) {
            // Auction holdings read "ends", other places read "expires".
            auto* expiry = new ThemedLabel(QString::fromStdString((holding.place == ItemPlace::auctions ? "ends " : "expires ") +
                                                                  Money::day(*holding.expiresAt)),
                                           &Theme::muted);
            expiry->setFont(sized(font(), calloutPixels));
            layout->addWidget(expiry);
        }
        holdings_->addWidget(row);
    }
}

QStringList ItemInspector::priceRows() const { return prices_->shownRows(); }

QStringList ItemInspector::tradeSkillMasterRows() const {
    // A hidden section yields an empty list even though its grid keeps the values of an earlier
    // item.
    return tradeSkillMasterSection_->isHidden() ? QStringList{} : tradeSkillMaster_->shownRows();
}

void ItemInspector::changeEvent(QEvent* event) {
    // Only restyles: Qt is still delivering the change through the widget tree, so nothing
    // in it may be deleted or rebuilt here.
    if (event->type() == QEvent::PaletteChange) restyle();
    QWidget::changeEvent(event);
}

void ItemInspector::restyle() {
    const Theme& theme = Theme::of(this);
    QPalette palette = this->palette();
    // The palette is set only when the colour differs. setPalette sends this widget another
    // PaletteChange, so the check ends that round trip after one pass.
    if (palette.color(QPalette::Window) != theme.canvas.color()) {
        palette.setColor(QPalette::Window, theme.canvas.color());
        setPalette(palette);
    }
    setTextColor(subtitle_, theme.muted.color());
    // The name is recoloured only while an item is shown; item_ is null otherwise.
    if (item_) setTextColor(name_, qualityColor(*item_, theme).color());
}

}  // namespace hoardwell
