/*
 * Builds the override menu for one item, themed like its parent widget. There is one entry per
 * overridable decision, plus a reset entry once the item is overridden. Each entry calls
 * AppModel::setOverride.
 */
#include "App/Views/Items/OverrideMenu.h"

#include "App/Format/DecisionLook.h"
#include "App/Model/AppModel.h"
#include "App/Theme/Theme.h"
#include "App/Theme/ThemeScope.h"

namespace hoardwell {

std::unique_ptr<QMenu> makeOverrideMenu(AppModel& model, const ValuedItem& item, QWidget* parent) {
    auto menu = std::make_unique<QMenu>(parent);
    const Theme& theme = Theme::of(parent);
    ThemeScope::apply(menu.get(), theme);
    // The lambdas capture this copy, so they do not depend on the referenced item living as long
    // as the menu.
    const std::string key = item.key;
    for (Decision decision : DecisionList::overridable) {
        const DecisionLook& look = decisionLook(decision);
        QAction* action = menu->addAction(symbolIcon(look.symbol, theme.ink.color()),
                                          QStringLiteral("Always ") + look.title.toLower());
        // Only the decision the item is already pinned to is disabled; an item decided by the app
        // has every entry enabled.
        action->setEnabled(!(item.overridden && item.decision == decision));
        // With the model as context, the connection ends when the model is destroyed.
        QObject::connect(action, &QAction::triggered, &model, [&model, key, decision] { model.setOverride(decision, key); });
    }
    if (item.overridden) {
        menu->addSeparator();
        QAction* action = menu->addAction(QStringLiteral("Let the app decide"));
        QObject::connect(action, &QAction::triggered, &model, [&model, key] { model.setOverride(std::nullopt, key); });
    }
    return menu;
}

}  // namespace hoardwell
