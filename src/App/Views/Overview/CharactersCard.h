#pragma once

#include <vector>

#include "App/Views/Shared/RoundedPanel.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell {

// The account's characters: name with class and faction, gold, worth of their tradable
// items, professions.
class CharactersCard : public RoundedPanel {
    Q_OBJECT
public:
    explicit CharactersCard(const std::vector<CharacterSummary>& characters, QWidget* parent = nullptr);
};

}  // namespace hoardwell
