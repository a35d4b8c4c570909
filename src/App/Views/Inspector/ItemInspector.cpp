#include "App/Views/Inspector/ItemInspector.h"

#include "App/Model/AppModel.h"

namespace hoardwell {

ItemInspector::ItemInspector(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {}

void ItemInspector::setItem(const ValuedItem*, std::shared_ptr<const InventorySnapshot>) {}

}  // namespace hoardwell
