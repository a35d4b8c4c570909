#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "InventoryCore/Valuation/Decision.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell {

class AppModel;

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

signals:
    // The user selected a row (or cleared the selection).
    void selectedItemChanged(const std::optional<std::string>& itemID);

private:
    AppModel& model_;
    QPointer<QLineEdit> searchField_;
};

}  // namespace hoardwell
