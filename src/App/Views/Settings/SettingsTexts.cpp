#include "App/Views/Settings/SettingsTexts.h"

#include <string>

#include "App/Format/DateText.h"
#include "InventoryCore/Valuation/Valuator.h"

namespace hoardwell::SettingsTexts {

QString inUse(const HouseDetector::Choice& choice) {
    return QString::fromStdString(choice.label + ", house " + std::to_string(choice.house));
}

QString detection(const HouseDetector::Choice& choice) {
    return QString::fromStdString(Valuator::describe(choice.method));
}

QString tradeSkillMasterHouse(const TSMInfo& info) {
    return QString::fromStdString(info.houseLabel()) + QStringLiteral(", ") + QString::fromStdString(info.region).toUpper();
}

QString updated(const TSMInfo& info) { return relativeText(info.updatedAt); }

}  // namespace hoardwell::SettingsTexts
