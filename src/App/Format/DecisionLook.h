#pragma once

#include <QString>
#include <optional>

#include "App/Format/ColorRole.h"
#include "InventoryCore/Valuation/Decision.h"

namespace hoardwell {

// How a list is presented wherever it appears: sidebar, items table, menus, inspector.
struct DecisionLook {
    QString title;
    QString symbol;  // a symbol name of resources/symbols
    ColorRole color = nullptr;
};

// The look of one list; no decision is the look of all items, which has no colour.
const DecisionLook& decisionLook(std::optional<Decision> decision);

}  // namespace hoardwell
