#include "App/Views/Overview/TileFlowLayout.h"

#include <QWidgetItem>
#include <algorithm>
#include <limits>

#include "App/Views/Overview/ValueTile.h"

namespace hoardwell {

TileFlowLayout::TileFlowLayout(int spacing) : gap_(spacing) { setContentsMargins(0, 0, 0, 0); }

TileFlowLayout::~TileFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void TileFlowLayout::addTile(ValueTile* tile) { addWidget(tile); }

void TileFlowLayout::setVisibleWidth(int width) {
    if (width == visibleWidth_) return;
    visibleWidth_ = width;
    invalidate();
}

int TileFlowLayout::usedWidth(int width) const {
    return visibleWidth_ > 0 ? std::clamp(visibleWidth_, minimumSize().width(), width) : width;
}

void TileFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

int TileFlowLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* TileFlowLayout::itemAt(int index) const { return items_.value(index); }

QLayoutItem* TileFlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

int TileFlowLayout::tileWidth(int width, int columns) const { return (width - (columns - 1) * gap_) / columns; }

int TileFlowLayout::columnsFor(int width) const {
    const int tiles = std::max(count(), 1);
    for (int columns : {tiles, 2}) {
        if (columns > tiles || tiles % columns != 0) continue;
        const bool roomy = std::all_of(items_.begin(), items_.end(), [&](QLayoutItem* item) {
            const auto* tile = qobject_cast<ValueTile*>(item->widget());
            return tile == nullptr || tile->comfortableWidth() <= tileWidth(width, columns);
        });
        if (roomy) return columns;
    }
    return 1;
}

int TileFlowLayout::tileHeight() const {
    int height = 0;
    for (QLayoutItem* item : items_) height = std::max(height, item->sizeHint().height());
    return height;
}

QSize TileFlowLayout::sizeHint() const {
    int width = 0;
    for (QLayoutItem* item : items_) width += item->sizeHint().width();
    return {width + std::max(count() - 1, 0) * gap_, tileHeight()};
}

QSize TileFlowLayout::minimumSize() const {
    int width = 0;
    for (QLayoutItem* item : items_) width = std::max(width, item->minimumSize().width());
    return {width, tileHeight()};
}

int TileFlowLayout::heightForWidth(int width) const {
    if (items_.isEmpty()) return 0;
    const int columns = columnsFor(usedWidth(width));
    const int rows = (count() + columns - 1) / columns;
    return rows * tileHeight() + (rows - 1) * gap_;
}

void TileFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const int used = usedWidth(rect.width());
    const int columns = columnsFor(used);
    const int width = tileWidth(used, columns);
    const int height = tileHeight();
    // One size for every amount, the largest that all of them fit.
    int pixels = std::numeric_limits<int>::max();
    for (QLayoutItem* item : items_)
        if (const auto* tile = qobject_cast<ValueTile*>(item->widget())) pixels = std::min(pixels, tile->fittingPixels(width));
    for (QLayoutItem* item : items_)
        if (auto* tile = qobject_cast<ValueTile*>(item->widget())) tile->setNumberPixels(pixels);
    for (int index = 0; index < count(); ++index) {
        const int column = index % columns, row = index / columns;
        // The last tile of a row takes the pixels that the division leaves over.
        const int x = rect.x() + column * (width + gap_);
        const int right = column == columns - 1 ? rect.x() + used - 1 : x + width - 1;
        items_[index]->setGeometry(QRect(QPoint(x, rect.y() + row * (height + gap_)), QPoint(right, rect.y() + row * (height + gap_) + height - 1)));
    }
}

}  // namespace hoardwell
