// The Settings window in both factions and appearances, from its top and scrolled to its end,
// after a region change, and the tray icon with its menu open (when a tray host runs).

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QWindow>

#include "App/Support/DemoModel.h"
#include "App/Views/MenuBar/MenuBarExtra.h"
#include "App/Views/Settings/SettingsWindow.h"
#include "SceneRegistry.h"

using namespace hoardwell;
using namespace hoardwell::screenshots;

namespace {

QString factionName(Faction faction) { return faction == Faction::alliance ? "alliance" : "horde"; }

void settings(Shot& shot, Faction faction, bool dark) {
    shot.useScratchHome();
    shot.setDarkAppearance(dark);
    apptest::DemoModel demo("SettingsScene");
    demo.load();
    demo.model().setFaction(faction);
    // The updater cannot start in a build without a signing key: its note shows.
    demo.model().updater().start();
    SettingsWindow window(demo.model());
    window.show();
    shot.settle();
    const QString name = "settings-" + factionName(faction) + (dark ? "-dark" : "-light");
    shot.save(&window, name);
    auto* form = window.findChild<QScrollArea*>(QStringLiteral("settings.form"));
    form->verticalScrollBar()->setValue(form->verticalScrollBar()->maximum());
    shot.settle(200);
    shot.save(&window, name + "-end");
    shot.setDarkAppearance(false);
}

// The other region has no prices here: the "In use" rows hide and the Prices card closes up
// around the rows that stay.
void settingsAfterRegionChange(Shot& shot) {
    shot.useScratchHome();
    apptest::DemoModel demo("SettingsRegionScene");
    demo.load();
    SettingsWindow window(demo.model());
    window.show();
    shot.settle();
    // The change's refresh starts on the next turn of the event loop: wait for it to end.
    QSignalSpy fetching(&demo.model(), &AppModel::isFetchingPricesChanged);
    demo.model().setRegion("us");
    shot.waitFor([&] { return fetching.count() >= 2 && !demo.model().isFetchingPrices(); },
                 "the refresh for the other region to end");
    shot.settle();
    auto* form = window.findChild<QScrollArea*>(QStringLiteral("settings.form"));
    const QWidget* region = window.findChild<QWidget*>(QStringLiteral("settings.region"));
    form->verticalScrollBar()->setValue(region->mapTo(form->widget(), QPoint()).y() - 60);
    shot.settle(200);
    shot.save(&window, "settings-after-region-change");
}

void tray(Shot& shot) {
    shot.useScratchHome();
    apptest::DemoModel demo("TrayScene");
    demo.load();
    MenuBarExtra extra(demo.model(), {});
    if (!shot.waitFor([&] { return extra.isShown(); }, "the tray icon in a tray host (trayer under Xvfb)")) return;
    shot.settle();
    shot.saveScreen("tray-icon");
    const QRect icon = extra.trayIcon().geometry();
    extra.menu().popup(icon.isValid() ? icon.bottomLeft() : QPoint(1400, 30));
    shot.waitFor([&] { return extra.menu().windowHandle() && extra.menu().windowHandle()->isExposed(); },
                 "the tray menu on screen");
    shot.settle(500);
    shot.saveScreen("tray-menu");
    extra.menu().hide();
}

const SceneRegistration settingsHordeLight("settings-horde-light", [](Shot& shot) { settings(shot, Faction::horde, false); });
const SceneRegistration settingsAllianceLight("settings-alliance-light",
                                              [](Shot& shot) { settings(shot, Faction::alliance, false); });
const SceneRegistration settingsHordeDark("settings-horde-dark", [](Shot& shot) { settings(shot, Faction::horde, true); });
const SceneRegistration settingsAllianceDark("settings-alliance-dark",
                                             [](Shot& shot) { settings(shot, Faction::alliance, true); });
const SceneRegistration settingsRegionChange("settings-after-region-change", settingsAfterRegionChange);
const SceneRegistration trayScene("tray", tray);

}  // namespace
