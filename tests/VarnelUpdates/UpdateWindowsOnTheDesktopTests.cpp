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

constexpr int sessionTimeout = 10000;

QDialog* shownDialog(const char* name) {
    for (auto* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible()) return qobject_cast<QDialog*>(widget);
    return nullptr;
}

// What the window system shows at the middle of `widget`: the topmost window there.
QWindow* windowOnTopAtMiddleOf(QWidget* widget) {
    return QGuiApplication::topLevelAt(widget->frameGeometry().center());
}

void pressOnFocus(Qt::Key key) {
    auto* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, key);
}

// A host at 1.0.0 whose feed on 127.0.0.1 offers 1.1.0, signed with the host's key or
// with another one.
struct Release {
    TemporaryFolder folder;
    LocalHttpServer server;
    SigningKeyPair hostKeys = makeSigningKeyPair();
    std::string identifier = "dev.corvane.hoardwell.test." + makeUUID();
    Bundle host;

    explicit Release(bool signedWithAnotherKey)
        : host(VarnelUpdater::isolatedHost(QUrl(QString::fromStdString(server.baseURL() + "/feed.json")), identifier,
                                           folder.path, releaseInfo(identifier, "1.0.0", "100", hostKeys))) {
        host = writeBundle(host.path(), host.info().entries(), "old build");
        auto info = host.info().entries();
        info["CFBundleShortVersionString"] = std::string("1.1.0");
        info["CFBundleVersion"] = std::string("101");
        auto archive = releaseArchive(info, "new build");
        auto feedKeys = signedWithAnotherKey ? makeSigningKeyPair() : hostKeys;
        auto feed = *signedFeed(itemsDocument({signedItem(archive, "1.1.0", "101", server.baseURL() + "/new.tar", feedKeys)}),
                                feedKeys.secretKey);
        server.on("/feed.json", [feed](const LocalHttpServer::Request&) { return LocalHttpServer::Response{200, feed}; });
        server.on("/new.tar", [archive](const LocalHttpServer::Request&) { return LocalHttpServer::Response{200, archive}; });
    }
};

// The main window with the menu command, enabled while the updater can check.
struct MainWindow {
    QMainWindow window;
    QAction* checkForUpdates;

    explicit MainWindow(VarnelUpdater& updater) {
        checkForUpdates = window.menuBar()->addMenu("Hoardwell")->addAction("Check for Updates…");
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
        window.raise();
        window.activateWindow();
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == &window; }, sessionTimeout);
    }
};

}  // namespace

class UpdateWindowsOnTheDesktopTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        HOARDWELL_QREQUIRE(QGuiApplication::platformName() == "xcb",
                           "it needs an X server with a window manager (run-under-openbox.sh)");
    }

    void anUpdateWindowBehindTheMainWindowComesBackFromTheMenu() {
        Release release(true);
        VarnelUpdater updater(release.host);
        updater.start();
        QCOMPARE(updater.startupError(), std::nullopt);
        MainWindow main(updater);
        QVERIFY(QTest::qWaitForWindowActive(&main.window));

        main.checkForUpdates->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(shownDialog("errorDialog"), sessionTimeout);
        QPointer<QDialog> error = shownDialog("errorDialog");
        QTRY_COMPARE(QApplication::activeWindow(), error.data());

        QVERIFY(main.bringToFront());
        QTRY_COMPARE(windowOnTopAtMiddleOf(error), main.window.windowHandle());

        QTRY_VERIFY2(main.checkForUpdates->isEnabled(), "the menu command is disabled while the dialog is open");
        main.checkForUpdates->trigger();
        QTRY_COMPARE(QApplication::activeWindow(), error.data());
        QTRY_COMPARE(windowOnTopAtMiddleOf(error), error->windowHandle());
        QVERIFY(!shownDialog("checkingDialog"));

        pressOnFocus(Qt::Key_Return);
        QTRY_VERIFY(!error);
        QTRY_VERIFY(updater.canCheckForUpdates());
    }

    void aCheckLeavesTheOtherWindowsInTheirOrder() {
        Release release(true);
        VarnelUpdater updater(release.host);
        updater.start();
        // Windows the main window covers, away from the middle where the update window opens.
        std::vector<std::unique_ptr<QWidget>> covered;
        for (int corner = 0; corner < 3; ++corner) {
            covered.push_back(std::make_unique<QWidget>());
            covered.back()->setGeometry(40 + corner * 400, 40, 300, 150);
            covered.back()->show();
            QVERIFY(QTest::qWaitForWindowExposed(covered.back().get()));
        }
        MainWindow main(updater);
        QVERIFY(main.bringToFront());
        for (const auto& window : covered) QTRY_COMPARE(windowOnTopAtMiddleOf(window.get()), main.window.windowHandle());

        main.checkForUpdates->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(shownDialog("errorDialog"), sessionTimeout);
        QPointer<QDialog> error = shownDialog("errorDialog");
        QTRY_COMPARE(QApplication::activeWindow(), error.data());
        QTRY_COMPARE(windowOnTopAtMiddleOf(error), error->windowHandle());
        for (const auto& window : covered) QCOMPARE(windowOnTopAtMiddleOf(window.get()), main.window.windowHandle());

        pressOnFocus(Qt::Key_Return);
        QTRY_VERIFY(!error);
    }

    void aCheckBringsTheApplicationInFrontOfAnother() {
        HOARDWELL_QREQUIRE_TOOL("xmessage", "x11-utils");
        Release release(true);
        VarnelUpdater updater(release.host);
        updater.start();
        MainWindow main(updater);
        QVERIFY(main.bringToFront());
        const QPoint mainOnly = main.window.geometry().topLeft() + QPoint(100, 100);

        // Another application's window over the whole screen takes the focus.
        QProcess other;
        other.start("xmessage", {"-geometry", "1280x800+0+0", "another application"});
        QVERIFY(other.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::focusWindow() && !QGuiApplication::topLevelAt(mainOnly),
                                 sessionTimeout);

        main.checkForUpdates->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(shownDialog("errorDialog"), sessionTimeout);
        QPointer<QDialog> error = shownDialog("errorDialog");
        QTRY_COMPARE(QApplication::activeWindow(), error.data());
        QTRY_COMPARE(windowOnTopAtMiddleOf(error), error->windowHandle());
        QTRY_COMPARE(QGuiApplication::topLevelAt(mainOnly), main.window.windowHandle());

        pressOnFocus(Qt::Key_Return);
        QTRY_VERIFY(!error);
        other.kill();
        other.waitForFinished();
    }

    void returnInstallsTheOfferedVersion() {
        Release release(false);
        VarnelUpdater updater(release.host);
        updater.start();
        MainWindow main(updater);
        QVERIFY(QTest::qWaitForWindowActive(&main.window));

        main.checkForUpdates->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(shownDialog("updateFoundDialog"), sessionTimeout);
        QTRY_COMPARE(QApplication::activeWindow(), shownDialog("updateFoundDialog"));
        pressOnFocus(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shownDialog("readyDialog"), sessionTimeout);
        QTRY_COMPARE(QApplication::activeWindow(), shownDialog("readyDialog"));
        pressOnFocus(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(updater.canCheckForUpdates() && !shownDialog("installingDialog"), sessionTimeout);
        QCOMPARE(Bundle::open(release.host.path())->build(), std::string("101"));
    }
};

QTEST_MAIN(UpdateWindowsOnTheDesktopTests)
#include "UpdateWindowsOnTheDesktopTests.moc"
