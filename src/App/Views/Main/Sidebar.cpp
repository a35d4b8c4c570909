#include "App/Views/Main/Sidebar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "App/Format/QtText.h"
#include "App/Model/AppModel.h"
#include "App/Theme/ScaledPictures.h"
#include "App/Theme/Theme.h"
#include "App/Views/Shared/WebLink.h"
#include "App/Views/Shared/BusySpinner.h"
#include "App/Views/Main/MainWindowTexts.h"
#include "App/Views/Main/SidebarList.h"
#include "App/Views/Shared/ThemedLabel.h"
#include "InventoryCore/Market/MarketClient.h"
#include "InventoryCore/TradeSkillMaster/TradeSkillMaster.h"

namespace hoardwell {

namespace {
constexpr int emblemSize = 38;
}

Sidebar::Sidebar(AppModel& model, QWidget* parent) : QWidget(parent), model_(model), list_(new SidebarList) {
    setObjectName(QStringLiteral("sidebar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(list_, 1);
    layout->addWidget(makeFooter());

    connect(list_, &SidebarList::chosen, this, &Sidebar::selectionChosen);
    connect(&model, &AppModel::snapshotChanged, this, &Sidebar::showTotals);
    connect(&model, &AppModel::snapshotChanged, this, &Sidebar::showStatus);
    connect(&model, &AppModel::isParsingChanged, this, &Sidebar::showStatus);
    connect(&model, &AppModel::isFetchingPricesChanged, this, &Sidebar::showStatus);
    connect(&model, &AppModel::lastParsedChanged, this, &Sidebar::showStatus);
    connect(&model, &AppModel::priceErrorChanged, this, &Sidebar::showPriceError);
    connect(&model, &AppModel::tradeSkillMasterChanged, this, &Sidebar::showTradeSkillMasterLink);
    connect(&model, &AppModel::factionChanged, this, &Sidebar::showHeader);
    showHeader();
    showTotals();
    showStatus();
    showPriceError();
    showTradeSkillMasterLink();
}

QWidget* Sidebar::makeHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("sidebar.theme"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 4, 16, 10);
    row->setSpacing(10);
    emblem_ = new QLabel;
    emblem_->setFixedSize(emblemSize, emblemSize);
    row->addWidget(emblem_);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* title = new ThemedLabel(QStringLiteral("Hoardwell"), &Theme::ink);
    title->setTextStyle(TextStyle::title3, QFont::DemiBold);
    factionName_ = new ThemedLabel(&Theme::muted);
    factionName_->setTextStyle(TextStyle::callout);
    names->addWidget(title);
    names->addWidget(factionName_);
    row->addLayout(names);
    row->addStretch(1);
    return header;
}

QWidget* Sidebar::makeFooter() {
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    spinner_ = new BusySpinner;
    status_ = new ThemedLabel(&Theme::muted);
    status_->setObjectName(QStringLiteral("status.line"));
    status_->setTextStyle(TextStyle::callout);
    status_->setWordWrap(true);
    statusRow->addWidget(spinner_, 0, Qt::AlignTop);
    statusRow->addWidget(status_, 1);
    column->addLayout(statusRow);

    priceError_ = new ThemedLabel(&Theme::warning);
    priceError_->setObjectName(QStringLiteral("sidebar.priceError"));
    priceError_->setTextStyle(TextStyle::callout);
    priceError_->setWordWrap(true);
    column->addWidget(priceError_);

    auto* attribution = new WebLink;
    attribution->setObjectName(QStringLiteral("sidebar.attribution"));
    attribution->setLink(qtText(MarketClient::attribution), qtText(MarketClient::attributionURL()));
    attribution->setWordWrap(true);
    column->addWidget(attribution);
    tsmAttribution_ = new WebLink;
    tsmAttribution_->setObjectName(QStringLiteral("sidebar.tsmAttribution"));
    tsmAttribution_->setLink(qtText(TradeSkillMaster::attribution), qtText(TradeSkillMaster::attributionURL()));
    tsmAttribution_->setWordWrap(true);
    column->addWidget(tsmAttribution_);
    return footer;
}

void Sidebar::setSelection(const SidebarItem& item) { list_->select(item); }

void Sidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::of(this).sidebar.color());
}

void Sidebar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) showHeader();
    QWidget::changeEvent(event);
}

void Sidebar::showHeader() {
    const Theme& theme = Theme::of(this);
    const qreal ratio = devicePixelRatioF();
    emblem_->setPixmap(QPixmap::fromImage(fittedPicture(theme.emblemPath(), QSize(emblemSize, emblemSize), ratio)));
    factionName_->setText(theme.faction == Faction::alliance ? QStringLiteral("Alliance") : QStringLiteral("Horde"));
}

void Sidebar::showTotals() { list_->setTrailingTexts(model_.snapshot().get()); }

void Sidebar::showStatus() {
    spinner_->setVisible(model_.isParsing() || model_.isFetchingPrices());
    status_->setText(statusText(model_, Date::now()));
}

void Sidebar::showPriceError() {
    const auto& error = model_.priceError();
    priceError_->setVisible(error.has_value());
    priceError_->setText(error ? qtText(*error) : QString());
}

void Sidebar::showTradeSkillMasterLink() { tsmAttribution_->setVisible(model_.tradeSkillMaster().has_value()); }

}  // namespace hoardwell
