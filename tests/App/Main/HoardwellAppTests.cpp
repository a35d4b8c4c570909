// The program object: its menu commands and shortcuts, the main window's close and reopen,
// the Settings window, and quitting when the last window closes without a tray icon.

#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include "App/Main/MainWindowRig.h"
#include "App/Support/Waiting.h"
#include "App/Views/Main/AppCommands.h"
#include "App/Views/Main/HoardwellApp.h"
#include "App/Views/Main/MainWindow.h"
#include "App/Views/MenuBar/MenuBarExtra.h"
#include "App/Views/Settings/SettingsWindow.h"

using namespace hoardwell;
using namespace hoardwell::apptest;
using hoardwell::testing::patienceMilliseconds;

namespace {

// Built on the base rig's fixture account. The base constructor has already written the account
// files before this member is initialised. services() also points the rig's shell at the recording
// shell that the program then owns, and routes reads through the latch.
struct AppRig : AccountRig {
    std::unique_ptr<HoardwellApp> app = std::make_unique<HoardwellApp>(environment("App"), services());

    // The program goes first, and then pending background work is drained. The base rig's
    // temporary folder is destroyed only after this body, so the files outlive every reader.
    ~AppRig() {
        app.reset();
        drainBackgroundWork();
    }

    // Whether the model has a snapshot and neither reads nor fetches within the patience.
    bool settled() {
        // qWaitFor keeps processing events while it polls the lambda. It returns true as soon as
        // the lambda holds, and false once the patience runs out.
        return QTest::qWaitFor([&] {
            // The model is fetched again on each poll rather than captured once outside the
            // lambda.
            const AppModel& model = app->model();
            return model.snapshot() && !model.isParsing() && !model.isFetchingPrices();
        }, patienceMilliseconds);
    }
};

// Separators carry no useful text, so they are skipped and the list compares only the entries a
// user can pick, in menu order.
QStringList titles(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) texts << action->text();
    return texts;
}

}  // namespace

class HoardwellAppTests : public QObject {
    Q_OBJECT

private slots:
    // Top-level menus are compared in menu-bar order. The entries of each menu are then compared,
    // with each menu found by its object name.
    void menusAndShortcuts() {
        AppRig rig;
        rig.app->openMainWindow();
        QMenuBar* bar = rig.app->mainWindow()->menuBar();
        QStringList menus;
        for (const QAction* action : bar->actions()) menus << action->text();
        QCOMPARE(menus, (QStringList{"Hoardwell", "File", "Inventory"}));
        QCOMPARE(titles(bar->findChild<QMenu*>(QStringLiteral("menu.hoardwell"))),
                 (QStringList{"Check for Updates…", "Settings…", "Quit Hoardwell"}));
        QCOMPARE(titles(bar->findChild<QMenu*>(QStringLiteral("menu.file"))),
                 (QStringList{"Choose SavedVariables Folder…"}));
        QCOMPARE(titles(bar->findChild<QMenu*>(QStringLiteral("menu.inventory"))),
                 (QStringList{"Read Files Again", "Refresh Prices"}));

        AppCommands& commands = rig.app->commands();
        // Each command is paired with its expected shortcut in portable text. An empty string
        // means the command has no shortcut, as for Check for Updates.
        const std::vector<std::pair<QAction*, QString>> shortcuts = {
            {commands.chooseFolder(), "Ctrl+O"}, {commands.readFilesAgain(), "Ctrl+R"},
            {commands.refreshPrices(), "Ctrl+Shift+R"}, {commands.settings(), "Ctrl+,"},
            {commands.quit(), "Ctrl+Q"}, {commands.checkForUpdates(), ""}};
        for (const auto& [action, text] : shortcuts) {
            QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), text);
            // With the application context, the key works from any window of the program, such as
            // the Settings window, not only from the one that owns the action.
            QCOMPARE(action->shortcutContext(), Qt::ApplicationShortcut);
        }
        // The updater never started (no network here), so it cannot check; the rest always can.
        QVERIFY(!commands.checkForUpdates()->isEnabled());
        // These five commands have nothing that can be missing in the test environment, unlike the
        // updater.
        for (QAction* action : {commands.chooseFolder(), commands.readFilesAgain(), commands.refreshPrices(),
                                commands.settings(), commands.quit()})
            QVERIFY(action->isEnabled());
    }

    void shortcutsRunTheirCommands() {
        AppRig rig;
        rig.app->openMainWindow();
        MainWindow* window = rig.app->mainWindow();
        // Key clicks are only meaningful once the window is active, so the test waits for that
        // first.
        QVERIFY2(QTest::qWaitForWindowActive(window, patienceMilliseconds),
                 qPrintable(notInTime("the main window to be active")));
        QVERIFY2(rig.settled(), qPrintable(notInTime("the model to read and fetch prices")));
        // This is the baseline of reads started on the account folder. Every later count is
        // relative to it, so the settle above must end first.
        const int reads = rig.latch.started(rig.accountFolder);

        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
        WAIT_FOR(rig.latch.started(rig.accountFolder) == reads + 1, "the read Ctrl+R starts");
        // Pressed again while the read runs, it starts another.
        rig.latch.hold(rig.accountFolder);
        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
        // At least two more reads are expected: a press during a running read is not dropped or
        // merged.
        WAIT_FOR(rig.latch.started(rig.accountFolder) >= reads + 3, "the reads of two more Ctrl+R");
        // Released so the blocked reads can finish before the rig is torn down.
        rig.latch.release(rig.accountFolder);

        QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
        // Ctrl+O reaches the folder panel through the recording shell, which counts one start.
        QCOMPARE(rig.shell->panelStarts.size(), size_t(1));

        // The Settings window does not exist until it is first asked for.
        QVERIFY(!rig.app->settingsWindow());
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(rig.app->settingsWindow());
        QVERIFY(rig.app->settingsWindow()->isVisible());
        // The reads and fetches set off above must end before the rig's destructor runs.
        QVERIFY2(rig.settled(), qPrintable(notInTime("the model to read and fetch prices")));
    }

    void closingAndReopeningStartsAfresh() {
        AppRig rig;
        rig.app->openMainWindow();
        QVERIFY2(rig.settled(), qPrintable(notInTime("the model to read and fetch prices")));
        // The first opening reads the folder exactly once.
        QCOMPARE(rig.latch.started(rig.accountFolder), 1);
        // A list and an item are chosen here, so the reopened window can show that it starts from
        // its defaults instead.
        rig.app->mainWindow()->select(SidebarItem::decision(Decision::vendor));
        rig.app->mainWindow()->setSelectedItem(std::string("2772"));

        // A tray icon would keep the program running; here it is the open Settings window.
        rig.app->openSettings();
        rig.app->mainWindow()->close();
        // mainWindow() turns null only once the event loop has run, hence the wait rather than an
        // immediate check.
        WAIT_FOR(!rig.app->mainWindow(), "the closed main window to be gone");

        rig.app->openMainWindow();
        MainWindow* reopened = rig.app->mainWindow();
        QVERIFY(reopened);
        // The title is the default Overview rather than the Vendor list chosen before closing.
        QCOMPARE(reopened->windowTitle(), QStringLiteral("Overview"));
        QVERIFY(!reopened->selectedItem());
        QVERIFY(!reopened->showInspector());
        // start() ran again: it reads the folder again.
        WAIT_FOR(rig.latch.started(rig.accountFolder) == 2, "the reopened window's read");
        QVERIFY2(rig.settled(), qPrintable(notInTime("the model to read and fetch prices")));
        // The model, and with it the snapshot, outlived the window.
        QVERIFY(rig.app->model().snapshot());
    }

    // Creating the tray icon waits on the desktop, so it follows the window's first frame.
    void theTrayIconFollowsTheFirstFrame() {
        AppRig rig;
        rig.app->openMainWindow();
        // Right after openMainWindow the tray icon does not exist yet.
        QVERIFY(!rig.app->findChild<MenuBarExtra*>());
        // exposed waits for the first frame, after which the icon may be created.
        QVERIFY2(exposed(rig.app->mainWindow()), qPrintable(notInTime("the main window's first frame")));
        WAIT_FOR(rig.app->findChild<MenuBarExtra*>(), "the tray icon after the first frame");
        QVERIFY2(rig.settled(), qPrintable(notInTime("the model to read and fetch prices")));
    }

    // The tray's "Open Hoardwell" brings back a minimised window, maximised or not, and
    // puts it over the Settings window; Settings… brings back its own window.
    void openHoardwellBringsTheWindowBack() {
        AppRig rig;
        rig.app->openMainWindow();
        MainWindow* window = rig.app->mainWindow();
        QVERIFY2(exposed(window), qPrintable(notInTime("the main window's first frame")));
        WAIT_FOR(rig.app->findChild<MenuBarExtra*>(), "the tray icon after the first frame");
        MenuBarExtra* extra = rig.app->findChild<MenuBarExtra*>();
        // The same steps run twice, first from a normal window and then from a maximised one.
        for (const bool maximised : {false, true}) {
            const QString shape = maximised ? QStringLiteral("maximised") : QStringLiteral("normal");
            // Maximised before minimising, so restoring the window has to bring back the maximised
            // state.
            if (maximised) window->showMaximized();
            window->showMinimized();
            QVERIFY(window->isMinimized());
            // Opening Settings makes it the active window, so the main window has to be raised
            // over it.
            rig.app->openSettings();
            WAIT_FOR(rig.app->settingsWindow()->isActiveWindow(),
                     maximised ? "the Settings window to be active (main window maximised)"
                               : "the Settings window to be active (main window normal)");

            // The tray command is performed directly rather than through a click on the tray menu.
            extra->perform(MenuBarEntry::Command::openHoardwell);
            // These state checks need no wait, while activation is awaited because it comes later
            // from the window system.
            QVERIFY2(!window->isMinimized(), qPrintable(shape));
            QCOMPARE(window->isMaximized(), maximised);
            QVERIFY2(window->isVisible(), qPrintable(shape));
            WAIT_FOR(window->isActiveWindow(), maximised ? "the maximised main window to be active again"
                                                         : "the normal main window to be active again");
        }
        // Settings… does the same for its own window.
        SettingsWindow* settings = rig.app->settingsWindow();
        settings->showMinimized();
        // Triggering the command again, rather than opening a new window, must restore the
        // minimised one.
        rig.app->commands().settings()->trigger();
        QVERIFY(!settings->isMinimized());
        WAIT_FOR(settings->isActiveWindow(), "the Settings window to be active again");
        QVERIFY2(rig.settled(), qPrintable(notInTime("the model to read and fetch prices")));
    }

    // Last: it runs the application's event loop until the program quits.
    void closingTheLastWindowQuitsWithoutATrayIcon() {
        AppRig rig;
        rig.app->openMainWindow();
        QVERIFY2(rig.settled(), qPrintable(notInTime("the model to read and fetch prices")));
        // The close is queued, so it runs only once exec below has started the event loop.
        QTimer::singleShot(0, rig.app->mainWindow(), [&] { rig.app->mainWindow()->close(); });
        // This is a fallback. If the program does not quit within the patience, exit(3) ends the
        // loop, exec returns 3, and the check fails instead of hanging.
        QTimer::singleShot(patienceMilliseconds, qApp, [] { QCoreApplication::exit(3); });
        // exec returns 0 when the program quits by itself after its last window closed.
        QVERIFY2(QApplication::exec() == 0, qPrintable(notInTime("the program to quit after its last window closed")));
    }
};

// QTEST_MAIN creates the application object and runs the slots in declaration order. That order
// keeps the event-loop test last.
QTEST_MAIN(HoardwellAppTests)
#include "HoardwellAppTests.moc"
