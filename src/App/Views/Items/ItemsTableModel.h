#pragma once

#include <QAbstractTableModel>
#include <memory>
#include <optional>
#include <vector>

#include "App/Theme/Theme.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell {

// The rows of one list, in snapshot order, with the texts and colours of each cell. Texts
// are made when a cell is drawn, so only the visible rows are ever formatted.
class ItemsTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { item, quantity, each, value, trend, where, why, columnTotal };
    enum Role {
        itemIDRole = Qt::UserRole + 1,  // the row's ValuedItem id, as text
        symbolRole,                      // the decision's symbol name in All Items, else nothing
        symbolColorRole,                 // its colour
        pinnedRole,                      // true when the player chose the item's list
    };

    struct ColumnInfo {
        const char* title;
        int minimumWidth;
        int idealWidth;
        bool sortable;
    };
    static const ColumnInfo& info(int column);

    explicit ItemsTableModel(QObject* parent = nullptr);

    // All items (no decision) or the items of one decision, in snapshot order.
    void setItems(std::shared_ptr<const InventorySnapshot> snapshot, std::optional<Decision> decision);
    void setTheme(const Theme& theme);

    std::optional<Decision> decision() const { return decision_; }
    const ValuedItem& itemAt(int row) const { return *rows_[static_cast<size_t>(row)]; }
    // The row of the item with this id, or -1.
    int rowOf(const std::string& itemID) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVariant display(const ValuedItem& item, int column) const;
    QVariant foreground(const ValuedItem& item, int column) const;

    std::shared_ptr<const InventorySnapshot> snapshot_;
    std::vector<const ValuedItem*> rows_;
    std::optional<Decision> decision_;
    const Theme* theme_ = &Theme::horde();
};

// What the "Value" column shows: a vendor item's vendor amount (vendor price, or 0, times the
// count), every other item's value; absent when the vendor amount overflows 64 bits.
std::optional<int64_t> shownValue(const ValuedItem& item);
// What the "7 days" column shows: the unit price against a 7-day average of at least 1 copper.
std::optional<double> shownTrend(const ValuedItem& item);

}  // namespace hoardwell
