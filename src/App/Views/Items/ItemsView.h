#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "InventoryCore/Valuation/Decision.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"

class QMenu;
class QTableView;

namespace hoardwell {

class AppModel;
class ContentUnavailableView;
class ItemsSortProxy;
class ItemsTableModel;

// One list of valued items as a sortable, filterable table: all items, or one decision's.
// The main window places it in its detail pane and its search field in the toolbar.
class ItemsView : public QWidget {
    Q_OBJECT
public:
    explicit ItemsView(AppModel& model, QWidget* parent = nullptr);
    ~ItemsView() override;

    // The items of the snapshot to show: every item when `decision` is absent, else that
    // decision's, in snapshot order. Keeps the query, the sort and the selection.
    void setItems(std::shared_ptr<const InventorySnapshot> snapshot, std::optional<Decision> decision);
    // Back to an empty query and value-descending order.
    void resetViewState();
    // Selects the row of the item with this id (none: clears); emits nothing.
    void setSelectedItem(const std::optional<std::string>& itemID);

    // The "Filter items" field; the window puts it into its toolbar while a table shows.
    QLineEdit* searchField() const;

    QTableView* table() const { return table_; }
    // The menu a secondary click at this point of the table's viewport opens: the override
    // menu of a tradable row's item, nothing elsewhere.
    std::unique_ptr<QMenu> contextMenuAt(const QPoint& viewportPosition);

signals:
    // The user selected a row (or cleared the selection).
    void selectedItemChanged(const std::optional<std::string>& itemID);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyQuery(const QString& query);
    void sortBy(int column, Qt::SortOrder order);
    void headerSortChanged(int column, Qt::SortOrder order);
    void userSelectionChanged();
    void restoreSelection();
    void updateEmptyState();
    struct ColumnWidths {
        int minimum;
        int ideal;
    };
    ColumnWidths columnWidths(int column) const;
    void fitColumns();
    void columnResized(int column, int oldSize, int newSize);
    void showContextMenu(const QPoint& viewportPosition);

    AppModel& model_;
    QPointer<QLineEdit> searchField_;
    ItemsTableModel* rows_;
    ItemsSortProxy* proxy_;
    QTableView* table_;
    ContentUnavailableView* empty_;
    std::optional<std::string> selectedID_;
    int sortColumn_;
    Qt::SortOrder sortOrder_ = Qt::DescendingOrder;
    bool updating_ = false;       // selection changes now are ours, not the user's
    bool fitting_ = false;        // column sizes set now are ours, not the user's
    bool userSizedColumns_ = false;
};

}  // namespace hoardwell
