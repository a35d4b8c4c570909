#include "App/Views/Overview/OverviewView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "App/Model/AppModel.h"
#include "App/Theme/ThemeBackdrop.h"
#include "App/Views/Shared/RoundedPanel.h"
#include "App/Views/Shared/ThemedLabel.h"
#include "App/Views/Overview/CharactersCard.h"
#include "App/Views/Overview/OverviewTexts.h"
#include "App/Views/Overview/PaneWidthBox.h"
#include "App/Views/Overview/PriceSourceCard.h"
#include "App/Views/Overview/TileFlowLayout.h"
#include "App/Views/Overview/ValueTile.h"
#include "App/Views/Overview/WarningsCard.h"

namespace hoardwell {

namespace {
constexpr int columnMaximum = 980;
constexpr int fontPixels = 14;
constexpr int columnMargin = 28;
}

OverviewView::OverviewView(AppModel& model, QWidget* parent) : QScrollArea(parent), model_(model) {
    setObjectName(QStringLiteral("overview"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Where the pane is narrower than the cards can be, the rest is scrolled to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* backdrop = new ThemeBackdrop(false);
    auto* outer = new QHBoxLayout(backdrop);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget;
    column->setMaximumWidth(columnMaximum);
    QFont font = column->font();
    font.setPixelSize(fontPixels);
    column->setFont(font);
    // The column fills the width up to its maximum; the rest stays to its right.
    outer->addWidget(column, 1);
    outer->addStretch(0);
    setWidget(backdrop);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(columnMargin, columnMargin, columnMargin, columnMargin);
    layout->setSpacing(16);

    auto* tileRow = tileRow_ = new TileFlowLayout(12);
    tiles_ = {new ValueTile(QStringLiteral("Gold"), QStringLiteral("overview.gold")),
              new ValueTile(QStringLiteral("Auction value"), QStringLiteral("overview.value")),
              new ValueTile(QStringLiteral("Sell now"), QStringLiteral("overview.sell"),
                            [this] { emit selectionChosen(SidebarItem::decision(Decision::sell)); }),
              new ValueTile(QStringLiteral("Hold for raids"), QStringLiteral("overview.hold"),
                            [this] { emit selectionChosen(SidebarItem::decision(Decision::hold)); })};
    for (ValueTile* tile : tiles_) tileRow->addTile(tile);
    layout->addLayout(tileRow);

    cards_ = new QVBoxLayout;
    cards_->setSpacing(16);
    layout->addLayout(cards_);
    layout->addStretch(1);
}

int OverviewView::visibleWidth() const { return viewport()->width() - 2 * columnMargin; }

bool OverviewView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        tileRow_->setVisibleWidth(visibleWidth());
        for (PaneWidthBox* card : textCards_) card->setPaneWidth(visibleWidth());
    }
    return QScrollArea::viewportEvent(event);
}

// Only the characters' money columns may make the column wider than the pane; every card of
// text wraps to the width seen, so nothing in it needs scrolling sideways.
void OverviewView::addTextCard(QWidget* card) {
    auto* box = new PaneWidthBox(card);
    box->setPaneWidth(visibleWidth());
    textCards_.push_back(box);
    cards_->addWidget(box);
}

void OverviewView::setSnapshot(std::shared_ptr<const InventorySnapshot> snapshot) {
    if (!snapshot || snapshot == snapshot_) return;
    snapshot_ = std::move(snapshot);
    const InventorySnapshot& shown = *snapshot_;
    tiles_[0]->setValue(shown.gold());
    tiles_[1]->setValue(shown.tradableValue());
    tiles_[2]->setValue(shown.total(Decision::sell).value);
    tiles_[3]->setValue(shown.total(Decision::hold).value);

    textCards_.clear();
    while (QLayoutItem* item = cards_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Date now = model_.environment().fixedNow.value_or(Date::now());
    if (!shown.warnings.empty()) addTextCard(new WarningsCard(shown.warnings));
    if (auto note = raidNoteText(shown, now)) {
        auto* card = new RoundedPanel(&Theme::paper, 0.94, 12);
        card->setObjectName(QStringLiteral("overview.raidNote"));
        auto* box = new QVBoxLayout(card);
        box->setContentsMargins(16, 16, 16, 16);
        auto* text = new ThemedLabel(*note, &Theme::body);
        text->setWordWrap(true);
        box->addWidget(text);
        addTextCard(card);
    }
    cards_->addWidget(new CharactersCard(shown.characters));
    addTextCard(new PriceSourceCard(shown, now));
}

}  // namespace hoardwell
