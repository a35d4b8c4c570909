#pragma once

#include <QStyledItemDelegate>

namespace hoardwell {

// Draws the "Item" cell as one row: the decision's symbol (All Items only), the name in its
// quality colour and the pin of a chosen list, each part with its own tooltip.
class ItemCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int symbolWidth = 18;
    static constexpr int spacing = 6;
    static inline const QString pinTooltip = QStringLiteral("You chose this list for the item.");

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    struct Parts {
        QRect symbol;  // empty without a symbol
        QRect name;
        QRect pin;  // empty without a pin
    };
    // Where the parts of the cell lie in `option.rect`.
    static Parts layout(const QStyleOptionViewItem& option, const QModelIndex& index);
};

}  // namespace hoardwell
