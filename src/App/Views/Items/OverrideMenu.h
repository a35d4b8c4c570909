#pragma once

#include <QMenu>
#include <memory>

#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell {

class AppModel;

// The choices that pin a tradable item to a list: "Always sell now" … "Always vendor" (the
// current pin disabled), then, for a pinned item, "Let the app decide". Each calls
// AppModel::setOverride with the item's key. Built apart from showing it, so the entries can
// be checked without running the menu.
std::unique_ptr<QMenu> makeOverrideMenu(AppModel& model, const ValuedItem& item, QWidget* parent);

}  // namespace hoardwell
