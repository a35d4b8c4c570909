// A second start of the program while it runs, with the same user and data folder: it
// hands over to the running copy, which shows its window, and ends at once without
// touching a file. A killed copy blocks nothing; other data folders are other programs.

#include <QApplication>
#include <QTest>
#include <csignal>

#include "App/Main/MainWindowRig.h"
#include "App/Shell/ProgramHome.h"
#include "App/Shell/SingleInstanceGuard.h"
#include "App/Views/Main/HoardwellApp.h"
#include "App/Views/Main/MainWindow.h"

using namespace hoardwell;
using namespace hoardwell::apptest;
using namespace hoardwell::testing;
namespace fs = std::filesystem;

namespace {

// Where the program finds its runtime folder: the session's; none; or one that other users
// may enter, which it must not use.
enum class Runtime { session, none, openToOthers };

std::map<std::string, std::string> environmentWith(const ProgramHome& run, Runtime runtime) {
    auto environment = run.environment();
    if (runtime == Runtime::none) environment["XDG_RUNTIME_DIR"] = "";
    if (runtime == Runtime::openToOthers)
        fs::permissions(run.runtime, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
    return environment;
}

struct AppRig : AccountRig {
    std::unique_ptr<HoardwellApp> app = std::make_unique<HoardwellApp>(environment("SecondStart"), services());

    ~AppRig() {
        app.reset();
        drainBackgroundWork();
    }
};

// A later start handed over: it ended with status 0 within a second.
void checkHandedOver(const LaterStart& later) {
    QVERIFY2(later.status, "the later start still runs: it did not hand over");
    QVERIFY2(*later.status == 0, later.error.c_str());
    QVERIFY2(later.seconds < 1.0, qPrintable(QStringLiteral("the later start took %1 s").arg(later.seconds)));
}

#define VERIFY_HANDED_OVER(later)                 \
    do {                                          \
        checkHandedOver(later);                   \
        if (QTest::currentTestFailed()) return;   \
    } while (false)

}  // namespace

class SecondStartTests : public QObject {
    Q_OBJECT

private slots:
    void aSecondStartHandsOverAndTouchesNothing_data() {
        QTest::addColumn<Runtime>("runtime");
        QTest::newRow("session runtime folder") << Runtime::session;
        QTest::newRow("no runtime folder") << Runtime::none;
        QTest::newRow("runtime folder open to others") << Runtime::openToOthers;
    }

    void aSecondStartHandsOverAndTouchesNothing() {
        QFETCH(Runtime, runtime);
        ProgramHome run;
        const auto environment = environmentWith(run, runtime);
        ChildProcess first(programFile, {}, environment);
        QVERIFY2(settled(run, first), first.error().c_str());
        const auto before = filesUnder(run.home);
        QVERIFY(before.count((run.home / ".config/corvane/Hoardwell.conf").string()));

        VERIFY_HANDED_OVER(startAgain(environment));
        QCOMPARE(filesUnder(run.home), before);
        QVERIFY2(!first.wait(std::chrono::milliseconds(0)), "the running copy ended");
        // Nothing of the program's in a folder other users may enter (the desktop's
        // settings tool leaves a folder of its own there).
        if (runtime == Runtime::openToOthers)
            for (const auto& entry : fs::directory_iterator(run.runtime))
                QVERIFY2(!entry.path().filename().string().starts_with("Hoardwell"), entry.path().c_str());
        QVERIFY(quits(first));
    }

    // Two starts at once, as a double click on the menu entry gives: one hands over as soon
    // as the other listens, and one program runs.
    void twoStartsAtOnceGiveOneProgram() {
        ProgramHome run;
        const auto environment = run.environment();
        ChildProcess one(programFile, {}, environment);
        ChildProcess two(programFile, {}, environment);
        std::optional<int> status;
        QVERIFY2(QTest::qWaitFor([&] {
            status = one.wait(std::chrono::milliseconds(0));
            if (!status) status = two.wait(std::chrono::milliseconds(0));
            return status.has_value();
        }, 10000), "both starts still run");
        QCOMPARE(*status, 0);
        ChildProcess& running = one.wait(std::chrono::milliseconds(0)) ? two : one;
        QVERIFY2(settled(run, running), "the start that stayed did not run");
        QVERIFY(quits(running));
    }

    // A start while the running copy quits (as an installed update relaunches the program)
    // is not handed to the copy that is ending: it waits for the lock and runs.
    void aStartWhileTheRunningCopyQuitsRuns() {
        ProgramHome run;
        const auto environment = run.environment();
        ChildProcess ending(programFile, {}, environment);
        QVERIFY2(settled(run, ending), ending.error().c_str());
        QCOMPARE(::kill(ending.pid(), SIGTERM), 0);
        ChildProcess next(programFile, {}, environment);
        QCOMPARE(ending.wait(std::chrono::seconds(10)), 0);
        QVERIFY2(settled(run, next), "the start during the quit did not run");
        VERIFY_HANDED_OVER(startAgain(environment));
        QVERIFY(quits(next));
    }

    // The kernel releases the lock of a killed copy; the socket it left behind is no obstacle.
    void aKilledCopyDoesNotBlockTheNextStart() {
        ProgramHome run;
        const auto environment = run.environment();
        {
            ChildProcess killed(programFile, {}, environment);
            QVERIFY2(settled(run, killed), killed.error().c_str());
            QCOMPARE(::kill(killed.pid(), SIGKILL), 0);
            QVERIFY(killed.wait(std::chrono::seconds(10)));
        }
        fs::remove(run.snapshot);
        ChildProcess next(programFile, {}, environment);
        QVERIFY2(settled(run, next), "the start after a killed copy did not run");
        VERIFY_HANDED_OVER(startAgain(environment));
        QVERIFY2(quits(next), "the running copy ended early or did not quit");
    }

    // Each data folder has its own program; a home that names another's data folder is that one.
    void twoDataFoldersRunSideBySide() {
        ProgramHome one;
        ProgramHome two;
        auto environmentOne = one.environment();
        auto environmentTwo = two.environment();
        environmentTwo["XDG_RUNTIME_DIR"] = environmentOne["XDG_RUNTIME_DIR"];
        ChildProcess first(programFile, {}, environmentOne);
        ChildProcess second(programFile, {}, environmentTwo);
        QVERIFY2(settled(one, first), first.error().c_str());
        QVERIFY2(settled(two, second), second.error().c_str());

        VERIFY_HANDED_OVER(startAgain(environmentOne));
        VERIFY_HANDED_OVER(startAgain(environmentTwo));
        auto twoOnOnesData = environmentTwo;
        twoOnOnesData["XDG_DATA_HOME"] = environmentOne["XDG_DATA_HOME"];
        VERIFY_HANDED_OVER(startAgain(twoOnOnesData));
        QVERIFY(quits(first));
        QVERIFY(quits(second));
    }

    // The running copy answers a later start as its tray's "Open Hoardwell" does: a closed
    // window opens again, a minimised one comes back, and it becomes the active window.
    void aLaterStartShowsTheWindow_data() {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed to the tray") << true;
        QTest::newRow("minimised") << false;
    }

    void aLaterStartShowsTheWindow() {
        QFETCH(bool, closed);
        ProgramHome run;
        AppRig rig;
        HoardwellApp& app = *rig.app;
        SingleInstanceGuard guard(run.support);
        QCOMPARE(guard.start(), SingleInstanceGuard::Start::first);
        guard.answerLaterStarts([&app] { app.openMainWindow(); });
        app.openMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(app.mainWindow()));
        if (closed) {
            // A tray icon would keep the program running; here nothing ends the test's loop.
            app.mainWindow()->close();
            QTRY_VERIFY(!app.mainWindow());
        } else {
            app.mainWindow()->setWindowState(Qt::WindowMinimized);
        }

        // The later start shares this process's runtime folder.
        auto environment = run.environment();
        environment.erase("XDG_RUNTIME_DIR");
        VERIFY_HANDED_OVER(startAgain(environment));
        MainWindow* window = app.mainWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!(window->windowState() & Qt::WindowMinimized));
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }
};

QTEST_MAIN(SecondStartTests)
#include "SecondStartTests.moc"
