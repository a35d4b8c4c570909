#pragma once

#include <QWidget>
#include <memory>

#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell {

class AppModel;

// The trailing panel that shows one item: its list, prices, holdings and price history.
class ItemInspector : public QWidget {
    Q_OBJECT
public:
    explicit ItemInspector(AppModel& model, QWidget* parent = nullptr);

    // The item to show (null: the empty state), from the snapshot that holds it. Updated in
    // place, so the scroll position stays.
    void setItem(const ValuedItem* item, std::shared_ptr<const InventorySnapshot> snapshot);

private:
    AppModel& model_;
};

}  // namespace hoardwell
