#pragma once

#include <QString>
#include <vector>

#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell {

// One line of the tray menu, as data so the menu can be checked without opening it.
struct MenuBarEntry {
    enum class Command { none, openHoardwell, refreshPrices, quit };

    QString text{};
    bool enabled = false;
    bool separator = false;
    Command command = Command::none;

    friend bool operator==(const MenuBarEntry&, const MenuBarEntry&) = default;
};

// The tray menu for a snapshot (null: none yet): the gold and value lines and the warnings
// that need attention, then the three commands.
std::vector<MenuBarEntry> menuBarEntries(const InventorySnapshot* snapshot);

}  // namespace hoardwell
