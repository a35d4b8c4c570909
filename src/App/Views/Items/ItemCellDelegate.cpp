#include "App/Views/Items/ItemCellDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "App/Theme/Theme.h"
#include "App/Views/Items/ItemsTableModel.h"

namespace hoardwell {

namespace {

constexpr int padding = 4;
constexpr int symbolSize = 16;
constexpr int pinPixels = 12;  // the callout size

}  // namespace

ItemCellDelegate::Parts ItemCellDelegate::layout(const QStyleOptionViewItem& option, const QModelIndex& index) {
    Parts parts;
    QRect rest = option.rect.adjusted(padding, 0, -padding, 0);
    if (!index.data(ItemsTableModel::symbolRole).toString().isEmpty()) {
        parts.symbol = QRect(rest.left(), rest.top(), symbolWidth, rest.height());
        rest.setLeft(parts.symbol.right() + 1 + spacing);
    }
    const QFontMetrics metrics(option.font);
    const int nameWidth = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    if (index.data(ItemsTableModel::pinnedRole).toBool()) {
        const int pinLeft = std::min(rest.left() + nameWidth + spacing, rest.right() - pinPixels + 1);
        parts.pin = QRect(pinLeft, rest.top(), pinPixels, rest.height());
        rest.setRight(pinLeft - spacing - 1);
    }
    parts.name = QRect(rest.left(), rest.top(), std::min(nameWidth, rest.width()), rest.height());
    return parts;
}

void ItemCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style) style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QColor highlighted = option.palette.color(QPalette::HighlightedText);
    Parts parts = layout(option, index);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const auto drawSymbol = [&](const QString& name, const QColor& tint, int size, const QRect& box) {
        const QPixmap pixmap = symbolPixmap(name, selected ? highlighted : tint, size, ratio);
        const QSize logical = pixmap.deviceIndependentSize().toSize();
        painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, logical, box), pixmap);
    };
    if (!parts.symbol.isEmpty())
        drawSymbol(index.data(ItemsTableModel::symbolRole).toString(),
                   index.data(ItemsTableModel::symbolColorRole).value<QColor>(), symbolSize, parts.symbol);

    painter->save();
    painter->setFont(option.font);
    painter->setPen(selected ? highlighted : index.data(Qt::ForegroundRole).value<QColor>());
    // Elided only when the name is wider than its part: metrics in whole pixels can round a
    // fitting name just below its own width.
    QString name = index.data(Qt::DisplayRole).toString();
    const QFontMetrics metrics(option.font);
    if (metrics.horizontalAdvance(name) > parts.name.width())
        name = metrics.elidedText(name, Qt::ElideRight, parts.name.width());
    else
        parts.name.setRight(parts.name.right() + 2);
    painter->drawText(parts.name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    painter->restore();

    if (!parts.pin.isEmpty()) drawSymbol(QStringLiteral("pin.fill"), Theme::of(widget).muted.color(), pinPixels, parts.pin);
}

bool ItemCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip) return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Parts parts = layout(option, index);
    QString text;
    if (parts.symbol.contains(event->pos())) text = index.data(Qt::AccessibleDescriptionRole).toString();
    if (parts.pin.contains(event->pos())) text = pinTooltip;
    if (text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), text, view, parts.pin.contains(event->pos()) ? parts.pin : parts.symbol);
    return true;
}

}  // namespace hoardwell
