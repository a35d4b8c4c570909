#pragma once

#include <vector>

#include "App/Views/Shared/RoundedPanel.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell {

// The snapshot's warnings, one row each with its severity's symbol.
class WarningsCard : public RoundedPanel {
    Q_OBJECT
public:
    explicit WarningsCard(const std::vector<InventoryWarning>& warnings, QWidget* parent = nullptr);
};

}  // namespace hoardwell
