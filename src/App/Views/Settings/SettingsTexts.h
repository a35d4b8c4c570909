#pragma once

#include <QString>

#include "InventoryCore/Market/HouseDetector.h"
#include "InventoryCore/Valuation/InventorySnapshot.h"

// The fixed and derived texts of the Settings form.
namespace hoardwell::SettingsTexts {

inline const QString themeNote = QStringLiteral(
    "Colors, backgrounds, the Dock icon and the menu bar icon. Prices still come from your characters' faction.");
inline const QString addonDataNote =
    QStringLiteral("Changes are read again automatically when the game saves (after /reload or logging out).");
inline const QString tradeSkillMasterMissingNote = QStringLiteral(
    "No TradeSkillMaster prices yet. They come from the TradeSkillMaster desktop app when it is installed, "
    "otherwise from its public price files once the auction house is known.");
inline const QString tradeSkillMasterNote = QStringLiteral(
    "TradeSkillMaster's market value is used first. Umbral Market adds the daily history and covers items "
    "TradeSkillMaster lacks.");
inline const QString assistantParagraph = QStringLiteral(
    "Hoardwell includes a local MCP server so an assistant such as Claude or Cursor can read your inventory, "
    "prices and recommendations. It only reads; it cannot change anything in the game.");

// "<label>, house <number>", the number in plain digits.
QString inUse(const HouseDetector::Choice& choice);
// Why that house was chosen.
QString detection(const HouseDetector::Choice& choice);
// "<house label>, <REGION>".
QString tradeSkillMasterHouse(const TSMInfo& info);
// How long ago the prices were updated.
QString updated(const TSMInfo& info);

}  // namespace hoardwell::SettingsTexts
