/*
 * Tests the tray menu that MenuBarExtra builds over an app model. They cover its fixed items
 * before any load, the gold line and tooltip after a load, the doubling of ampersands in data
 * texts, Refresh Prices fetching without a new read, Open calling the given opener, and the icon
 * following the faction. Each test makes its own DemoModel under a name with a fresh UUID, so no
 * two tests share a model's stored state.
 */
#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest>

#include "App/Views/MenuBar/MenuBarExtra.h"
#include "InventoryCore/Valuation/Money.h"
#include "App/Support/DemoModel.h"
#include "App/Support/Waiting.h"
#include "Platform/UUID.h"

using namespace hoardwell;
using apptest::DemoModel;

namespace {

// Turns a menu into one list of texts, with each separator shown as an em dash, so a whole menu's
// layout is checked with a single QCOMPARE.
QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    return texts;
}

// Renders the tray icon at 64 by 64 pixels, so two icons can be compared as images.
QImage iconImage(const QSystemTrayIcon& tray) { return tray.icon().pixmap(QSize(64, 64)).toImage(); }

}  // namespace

class MenuBarExtraTests : public QObject {
    Q_OBJECT

private slots:
    void menuFollowsTheSnapshot() {
        DemoModel demo("MenuBarExtra-menu-" + makeUUID());
        MenuBarExtra extra(demo.model(), {});
        // Before any load the menu has no gold line, so it starts with Open Hoardwell.
        QCOMPARE(actionTexts(extra.menu()),
                 (QStringList{QStringLiteral("Open Hoardwell"), QStringLiteral("Refresh Prices"), QStringLiteral("—"),
                              QStringLiteral("Quit")}));
        QCOMPARE(extra.menu().actions().last()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

        demo.load();
        const auto& snapshot = *demo.model().snapshot();
        // Once a snapshot exists, a gold line goes in front of Open Hoardwell.
        QCOMPARE(extra.menu().actions().first()->text(), QString::fromStdString("Gold: " + Money::format(snapshot.gold())));
        QVERIFY(extra.trayIcon().toolTip().endsWith(QString::fromStdString(Money::shortForm(snapshot.gold()))));
    }

    void dataTextsKeepTheirAmpersands() {
        QMenu menu;
        MenuBarExtra::fill(menu, {MenuBarEntry{QStringLiteral("Mail for Salt & Pepper expires"), false, false, {}}},
                           [](MenuBarEntry::Command) {});
        // Qt reads a single & in an action's text as a mnemonic marker, so fill must double it for
        // the text to show as written.
        QCOMPARE(menu.actions().first()->text(), QStringLiteral("Mail for Salt && Pepper expires"));
        QVERIFY(!menu.actions().first()->isEnabled());
    }

    void refreshPricesRefreshesWithoutReading() {
        DemoModel demo("MenuBarExtra-refresh-" + makeUUID());
        demo.load();
        MenuBarExtra extra(demo.model(), {});
        QSignalSpy parsing(&demo.model(), &AppModel::isParsingChanged);
        QSignalSpy fetching(&demo.model(), &AppModel::isFetchingPricesChanged);
        // Separator and Quit are the last two actions, so size minus 3 picks Refresh Prices.
        extra.menu().actions().at(extra.menu().actions().size() - 3)->trigger();
        QCOMPARE(fetching.count(), 1);
        QVERIFY(demo.model().isFetchingPrices());
        WAIT_FOR(!demo.model().isFetchingPrices(), "the price refresh to end");
        // No parsing signal means the refresh reused the account already read.
        QCOMPARE(parsing.count(), 0);
    }

    void openHoardwellCallsTheWindowOpener() {
        DemoModel demo("MenuBarExtra-open-" + makeUUID());
        int opened = 0;
        MenuBarExtra extra(demo.model(), [&opened] { ++opened; });
        // Nothing is loaded here, so the first action is Open Hoardwell and not a gold line.
        extra.menu().actions().first()->trigger();
        QCOMPARE(opened, 1);
    }

    void iconFollowsTheFactionAndTheSetting() {
        DemoModel demo("MenuBarExtra-icon-" + makeUUID());
        MenuBarExtra extra(demo.model(), {});
        const QImage horde = iconImage(extra.trayIcon());
        demo.model().setFaction(Faction::alliance);
        QVERIFY(iconImage(extra.trayIcon()) != horde);
        // This platform has no tray host: the extra stays off screen whatever the setting.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        QVERIFY(!extra.isShown());
        demo.model().setShowMenuBarExtra(false);
        // Turning the setting off must leave the tray icon hidden.
        QVERIFY(!extra.trayIcon().isVisible());
    }
};

QTEST_MAIN(MenuBarExtraTests)
#include "MenuBarExtraTests.moc"
