#pragma once

#include "App/Views/Shared/RoundedPanel.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"
#include "Platform/Date.h"

namespace hoardwell {

// Where the prices came from, with links to the price sources.
class PriceSourceCard : public RoundedPanel {
    Q_OBJECT
public:
    PriceSourceCard(const InventorySnapshot& snapshot, Date now, QWidget* parent = nullptr);
};

}  // namespace hoardwell
