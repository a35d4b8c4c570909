#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "InventoryCore/Valuation/InventorySnapshot.h"
#include "Platform/Date.h"

namespace hoardwell {

// The overview's texts that follow from the snapshot, apart from any widget.

// The note on the raid date, only while it lies after `now`.
std::optional<QString> raidNoteText(const InventorySnapshot& snapshot, Date now);

// The price-source lines: one per price source held, or the note that only the player's
// own scans price the items.
QStringList priceSourceLines(const InventorySnapshot& snapshot, Date now);

// A character's class and faction below its name: "Death Knight, Horde".
QString characterSubtitle(const CharacterSummary& character);

// Each profession as "Name 90/100", joined by ", ".
QString professionsText(const CharacterSummary& character);

// A tile's counting number as short money, toward zero to whole copper.
QString tileMoneyText(double copper);

}  // namespace hoardwell
