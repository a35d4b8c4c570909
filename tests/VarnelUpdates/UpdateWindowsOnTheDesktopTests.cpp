// The standard update windows on a real X server with a window manager, beside a main
// window whose "Check for Updates…" command is wired as the desktop program wires it.
// Run through run-under-openbox.sh; on any other platform the tests skip, or fail under CI.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <memory>
#include <vector>

#include "Platform/UUID.h"
#include "TestSupport/LocalHttpServer.h"
#include "TestSupport/Patience.h"
#include "TestSupport/RequireTool.h"
#include "TestSupport/TemporaryFolder.h"
#include "VarnelUpdates/UpdateFixtures.h"
#include "VarnelUpdates/UpdateFramework/Feed.h"
#include "VarnelUpdates/UpdateFramework/Signing.h"
#include "VarnelUpdates/VarnelUpdater.h"

using namespace hoardwell;
using namespace hoardwell::testing;
using namespace hoardwell::updates;

namespace {

// Looks the dialog up by object name among the visible top-level widgets and returns the first
// match. It returns null when none is visible, or when the match is not a QDialog, since
// qobject_cast then yields null.
QDialog* shownDialog(const char* name) {
    for (auto* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible()) return qobject_cast<QDialog*>(widget);
    return nullptr;
}

// What the window system shows at the middle of `widget`: the topmost window there.
QWindow* windowOnTopAtMiddleOf(QWidget* widget) {
    // The frame's middle is in global coordinates, which is what topLevelAt takes. Tests compare
    // the result with window handles. Where another program's window is on top,
    // aCheckBringsTheApplicationInFrontOfAnother expects null.
    return QGuiApplication::topLevelAt(widget->frameGeometry().center());
}

// A key pressed in `window`, where its keyboard focus is. Not sent to the application's focus
// widget of the moment: on a busy machine the focus was seen going to the main window and back
// within milliseconds after the dialog had become active, and a key sent then went astray.
void pressIn(QWidget* window, Qt::Key key) {
    // QVERIFY here records the failure but returns only from this helper, so the calling test goes
    // on to its next check.
    QVERIFY(window);
    auto* focus = window->focusWidget();
    QVERIFY2(focus, "the window has no widget with the keyboard focus");
    // keyClick sends the press and the release straight to that widget.
    QTest::keyClick(focus, key);
}

// A host at 1.0.0 whose feed on 127.0.0.1 offers 1.1.0, signed with the host's key or
// with another one.
struct Release {
    // Members are built in declaration order, so folder, server, hostKeys and identifier all exist
    // before the constructor's initializer makes host from them; host must stay last.
    TemporaryFolder folder;
    LocalHttpServer server;
    SigningKeyPair hostKeys = makeSigningKeyPair();
    // A fresh UUID per Release keeps each test's bundle identifier distinct from the others'.
    std::string identifier = "dev.corvane.hoardwell.test." + makeUUID();
    Bundle host;

    // With signedWithAnotherKey true, the feed and its item are signed with a new key the host
    // does not hold, so the check ends in the error window. False gives a feed the host accepts,
    // and the check offers 1.1.0.
    explicit Release(bool signedWithAnotherKey)
        : host(VarnelUpdater::isolatedHost(QUrl(QString::fromStdString(server.baseURL() + "/feed.json")), identifier,
                                           folder.path, releaseInfo(identifier, "1.0.0", "100", hostKeys))) {
        // Rewrites the isolated host with the binary text "old build" and keeps the bundle
        // writeBundle returns as host.
        host = writeBundle(host.path(), host.info().entries(), "old build");
        // The release's info is the host's with only the two version keys raised, from 1.0.0/100
        // to 1.1.0/101.
        auto info = host.info().entries();
        info["CFBundleShortVersionString"] = std::string("1.1.0");
        info["CFBundleVersion"] = std::string("101");
        auto archive = releaseArchive(info, "new build");
        // The same pair signs both the item and the whole feed.
        auto feedKeys = signedWithAnotherKey ? makeSigningKeyPair() : hostKeys;
        auto feed = *signedFeed(itemsDocument({signedItem(archive, "1.1.0", "101", server.baseURL() + "/new.tar", feedKeys)}),
                                feedKeys.secretKey);
        // The handlers capture feed and archive by value: both are constructor locals, gone once
        // it returns, while the server answers later.
        server.on("/feed.json", [feed](const LocalHttpServer::Request&) { return LocalHttpServer::Response{200, feed}; });
        server.on("/new.tar", [archive](const LocalHttpServer::Request&) { return LocalHttpServer::Response{200, archive}; });
    }
};

// The main window with the menu command, enabled while the updater can check.
struct MainWindow {
    QMainWindow window;
    // Owned by the menu the menu bar created, which the window owns, so it lives as long as
    // window.
    QAction* checkForUpdates;

    // updater is held by reference in both connections, so it has to outlive this object; the
    // tests declare it first, so it is destroyed last. this is captured too, so a MainWindow must
    // stay where it was built.
    explicit MainWindow(VarnelUpdater& updater) {
        checkForUpdates = window.menuBar()->addMenu("Hoardwell")->addAction("Check for Updates…");
        // Set once here because canCheckForUpdatesChanged only reports later changes.
        checkForUpdates->setEnabled(updater.canCheckForUpdates());
        QObject::connect(&updater, &VarnelUpdater::canCheckForUpdatesChanged, checkForUpdates,
                         [this, &updater] { checkForUpdates->setEnabled(updater.canCheckForUpdates()); });
        QObject::connect(checkForUpdates, &QAction::triggered, &updater, [&updater] { updater.checkForUpdates(); });
        // Covering the whole screen, so the main window hides any window it is raised above.
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window.show();
    }

    // What a click into the main window does: the window manager raises and focuses it.
    bool bringToFront() {
        // raise and activateWindow only ask the window manager; the wait below is what makes the
        // result known. Returns false when the window does not become active within eventually's
        // time.
        window.raise();
        window.activateWindow();
        return eventually([this] { return QApplication::activeWindow() == &window; });
    }
};

}  // namespace

// Each slot builds its own Release, updater and main window. Dialogs are found by object name:
// errorDialog, checkingDialog, updateFoundDialog, readyDialog and installingDialog.
class UpdateWindowsOnTheDesktopTests : public QObject {
    Q_OBJECT

private slots:
    // Run once before any slot, since every slot's stacking and focus checks need the xcb
    // platform.
    void initTestCase() {
        HOARDWELL_QREQUIRE(QGuiApplication::platformName() == "xcb",
                           "it needs an X server with a window manager (run-under-openbox.sh)");
    }

    // Release(true) makes the check fail on the feed's signature, so an error window stays open
    // while the main window is raised over it and the menu command brings it back.
    void anUpdateWindowBehindTheMainWindowComesBackFromTheMenu() {
        Release release(true);
        VarnelUpdater updater(release.host);
        updater.start();
        QCOMPARE(updater.startupError(), std::nullopt);
        MainWindow main(updater);
        // Waiting for the main window first means the error window's activation below follows from
        // the check, not from showing the main window.
        QVERIFY2(QTest::qWaitForWindowActive(&main.window, patienceMilliseconds), "the main window never became active");

        main.checkForUpdates->trigger();
        QVERIFY2(eventually([] { return shownDialog("errorDialog") != nullptr; }), "no error window showed");
        // QPointer turns null once the dialog is destroyed, which is how the test sees Return
        // close it; a plain pointer would dangle.
        QPointer<QDialog> error = shownDialog("errorDialog");
        QVERIFY2(eventually([&] { return QApplication::activeWindow() == error.data(); }),
                 "the error window never became active");

        QVERIFY2(main.bringToFront(), "the main window never became active");
        // Only once the main window's handle is topmost at the error window's middle is the error
        // window hidden.
        QVERIFY2(eventually([&] { return windowOnTopAtMiddleOf(error) == main.window.windowHandle(); }),
                 "the main window never covered the error window");

        // The command must stay enabled while the error window is open, or there would be no way
        // from the menu back to it.
        QVERIFY2(eventually([&] { return main.checkForUpdates->isEnabled(); }),
                 "the menu command stayed disabled while the dialog is open");
        main.checkForUpdates->trigger();
        // Triggering again must bring the existing error window back, active and on top, and must
        // not start a new check, which would show checkingDialog.
        QVERIFY2(eventually([&] { return QApplication::activeWindow() == error.data(); }),
                 "the error window never became active again");
        QVERIFY2(eventually([&] { return windowOnTopAtMiddleOf(error) == error->windowHandle(); }),
                 "the error window never came back on top");
        QVERIFY(!shownDialog("checkingDialog"));

        pressIn(error, Qt::Key_Return);
        QVERIFY2(eventually([&] { return error.isNull(); }), "Return never closed the error window");
        QVERIFY2(eventually([&] { return updater.canCheckForUpdates(); }), "the updater never could check again");
    }

    // Other windows of the same application lie below the main window; bringing the error window
    // up must lift only it and leave each covered window under the main window.
    void aCheckLeavesTheOtherWindowsInTheirOrder() {
        Release release(true);
        VarnelUpdater updater(release.host);
        updater.start();
        // Windows the main window covers, away from the middle where the update window opens.
        std::vector<std::unique_ptr<QWidget>> covered;
        for (int corner = 0; corner < 3; ++corner) {
            covered.push_back(std::make_unique<QWidget>());
            // Windows 300 by 150 at x = 40, 440 and 840 and y = 40, so together they span x 40 to
            // 1140 near the top of the screen.
            covered.back()->setGeometry(40 + corner * 400, 40, 300, 150);
            covered.back()->show();
            QVERIFY2(QTest::qWaitForWindowExposed(covered.back().get(), patienceMilliseconds),
                     "a window to be covered was never shown");
        }
        MainWindow main(updater);
        // Raised after the three are shown, so the main window is above all of them.
        QVERIFY2(main.bringToFront(), "the main window never became active");
        for (const auto& window : covered)
            QVERIFY2(eventually([&] { return windowOnTopAtMiddleOf(window.get()) == main.window.windowHandle(); }),
                     "the main window never covered the other windows");

        main.checkForUpdates->trigger();
        QVERIFY2(eventually([] { return shownDialog("errorDialog") != nullptr; }), "no error window showed");
        QPointer<QDialog> error = shownDialog("errorDialog");
        QVERIFY2(eventually([&] { return QApplication::activeWindow() == error.data(); }),
                 "the error window never became active");
        QVERIFY2(eventually([&] { return windowOnTopAtMiddleOf(error) == error->windowHandle(); }),
                 "the error window never came on top");
        // QCOMPARE, not eventually: each covered window must still be under the main window right
        // after the error window came on top.
        for (const auto& window : covered) QCOMPARE(windowOnTopAtMiddleOf(window.get()), main.window.windowHandle());

        pressIn(error, Qt::Key_Return);
        QVERIFY2(eventually([&] { return error.isNull(); }), "Return never closed the error window");
    }

    // Another program's window covers this application and holds the focus; triggering the command
    // must raise both the error window and the main window above it.
    void aCheckBringsTheApplicationInFrontOfAnother() {
        HOARDWELL_QREQUIRE_TOOL("xmessage", "x11-utils");
        Release release(true);
        VarnelUpdater updater(release.host);
        updater.start();
        MainWindow main(updater);
        QVERIFY2(main.bringToFront(), "the main window never became active");
        // A point 100 pixels into the main window from its top-left, away from the middle where
        // the error window opens.
        const QPoint mainOnly = main.window.geometry().topLeft() + QPoint(100, 100);

        // Another application's window over the whole screen takes the focus.
        QProcess other;
        // xmessage is placed at 0,0 and sized 1280 by 800, which covers mainOnly only while that
        // point lies within that area.
        other.start("xmessage", {"-geometry", "1280x800+0+0", "another application"});
        QVERIFY2(other.waitForStarted(patienceMilliseconds), "xmessage never started");
        // No focus window in this application, and none of its windows at mainOnly, means another
        // program's window is there.
        QVERIFY2(eventually([&] { return !QGuiApplication::focusWindow() && !QGuiApplication::topLevelAt(mainOnly); }),
                 "the other application's window never took the focus and covered the main window");

        main.checkForUpdates->trigger();
        QVERIFY2(eventually([] { return shownDialog("errorDialog") != nullptr; }), "no error window showed");
        QPointer<QDialog> error = shownDialog("errorDialog");
        QVERIFY2(eventually([&] { return QApplication::activeWindow() == error.data(); }),
                 "the error window never became active");
        QVERIFY2(eventually([&] { return windowOnTopAtMiddleOf(error) == error->windowHandle(); }),
                 "the error window never came on top");
        QVERIFY2(eventually([&] { return QGuiApplication::topLevelAt(mainOnly) == main.window.windowHandle(); }),
                 "the main window never came in front of the other application");

        pressIn(error, Qt::Key_Return);
        QVERIFY2(eventually([&] { return error.isNull(); }), "Return never closed the error window");
        // Reached only when every check passed; a failed check returns first and leaves xmessage
        // to QProcess's destructor.
        other.kill();
        other.waitForFinished(patienceMilliseconds);
    }

    // Release(false) signs the feed with the host's key, so the check offers 1.1.0. Return on each
    // window takes its default: install on the found window, then on the ready-to-install window.
    void returnInstallsTheOfferedVersion() {
        Release release(false);
        VarnelUpdater updater(release.host);
        updater.start();
        MainWindow main(updater);
        QVERIFY2(QTest::qWaitForWindowActive(&main.window, patienceMilliseconds), "the main window never became active");

        main.checkForUpdates->trigger();
        QVERIFY2(eventually([] { return shownDialog("updateFoundDialog") != nullptr; }), "no update window showed");
        QVERIFY2(eventually([] { return QApplication::activeWindow() == shownDialog("updateFoundDialog"); }),
                 "the update window never became active");
        pressIn(shownDialog("updateFoundDialog"), Qt::Key_Return);
        QVERIFY2(eventually([] { return shownDialog("readyDialog") != nullptr; }), "no ready-to-install window showed");
        QVERIFY2(eventually([] { return QApplication::activeWindow() == shownDialog("readyDialog"); }),
                 "the ready-to-install window never became active");
        pressIn(shownDialog("readyDialog"), Qt::Key_Return);
        // The install counts as ended once the updater can check again and the installing window
        // is not visible.
        QVERIFY2(eventually([&] { return updater.canCheckForUpdates() && !shownDialog("installingDialog"); }),
                 "the install never ended");
        // Bundle::open rereads the host's path, so this sees the files the install left rather
        // than the Release's host object.
        QCOMPARE(Bundle::open(release.host.path())->build(), std::string("101"));
    }
};

// QTEST_MAIN builds the QApplication the widgets need and runs the slots; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(UpdateWindowsOnTheDesktopTests)
#include "UpdateWindowsOnTheDesktopTests.moc"
