// A second start of the program while it runs, with the same user and data folder: it
// hands over to the running copy, which shows its window, and ends at once without
// touching a file, whatever runtime folder each start has and whatever a cleaner removed
// meanwhile. A killed copy blocks nothing; other data folders are other programs.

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

// How the later start's surroundings differ from the running copy's: the runtime folder
// each was given (a desktop start has the session's, a terminal or ssh start often none),
// or what a cleaner removed while the copy ran.
enum class Change {
    laterWithoutRuntimeFolder,
    firstWithoutRuntimeFolder,
    laterInReadOnlyRuntimeFolder,
    bothInReadOnlyRuntimeFolder,
    runtimeFolderFilesRemoved,
    runtimeFolderEmptied,
    dataFolderFilesRemoved,
    dataAndRuntimeFoldersEmptied,
    dataFolderRemoved,
};

// Where the running copy can still be reached, the later start hands over; where nothing
// is left to reach it by, it may instead say so and end with status 1.
enum class Outcome { handsOver, handsOverOrRefuses };

// Removes what a cleaner of `folder` would: its files, or everything in it.
void clean(const fs::path& folder, bool filesOnly) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (!filesOnly || entry.is_regular_file()) fs::remove_all(entry.path());
}

// A folder only its owner may enter and read, but not write into. (The superuser writes
// there all the same; it is then simply a runtime folder of its own.)
std::string readOnlyFolder(const fs::path& folder) {
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    return folder.string();
}

// Starts the program again; what went wrong, if it neither handed over nor said that it
// could not and ended with status 1.
std::optional<std::string> neitherHandedOverNorRefused(const std::map<std::string, std::string>& environment) {
    const LaterStart later = startAgain(environment);
    if (!later.status) return notInTime("the later start's end; it ran as a second copy").toStdString();
    if (*later.status == 0) return handOverTooSlow(later, environment);
    if (*later.status != 1 || later.error.find("Hoardwell is already running and doesn't answer.") == std::string::npos)
        return "the later start ended with status " + std::to_string(*later.status) + ": " + later.error;
    return std::nullopt;
}

struct AppRig : AccountRig {
    std::unique_ptr<HoardwellApp> app = std::make_unique<HoardwellApp>(environment("SecondStart"), services());

    ~AppRig() {
        app.reset();
        drainBackgroundWork();
    }
};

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
        // On a loaded machine the running copy may still write after its home looked settled,
        // while a later start that writes does so every time: a change is looked at again
        // after the home settles anew, up to three hand-overs.
        std::string changed;
        for (int handOver = 1; handOver <= 3; ++handOver) {
            VERIFY_STEP(notSettled(run, first));
            const auto before = filesUnder(run.home);
            QVERIFY(before.count((run.home / ".config/corvane/Hoardwell.conf").string()));
            VERIFY_STEP(notHandedOver(environment));
            changed = changedFiles(before, filesUnder(run.home));
            if (changed.empty()) break;
        }
        QVERIFY2(changed.empty(), ("changed in the home by each of three later starts: " + changed).c_str());
        QVERIFY2(!first.wait(std::chrono::milliseconds(0)), "the running copy ended");
        // Nothing of the program's in a folder other users may enter (the desktop's
        // settings tool leaves a folder of its own there).
        if (runtime == Runtime::openToOthers)
            for (const auto& entry : fs::directory_iterator(run.runtime))
                QVERIFY2(!entry.path().filename().string().starts_with("Hoardwell"), entry.path().c_str());
        VERIFY_STEP(notQuit(first));
    }

    void aLaterStartNeverRunsASecondCopy_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("later start without a runtime folder") << Change::laterWithoutRuntimeFolder << Outcome::handsOver;
        QTest::newRow("running copy without a runtime folder") << Change::firstWithoutRuntimeFolder << Outcome::handsOver;
        QTest::newRow("later start in a read-only runtime folder")
            << Change::laterInReadOnlyRuntimeFolder << Outcome::handsOver;
        QTest::newRow("both in one read-only runtime folder") << Change::bothInReadOnlyRuntimeFolder << Outcome::handsOver;
        QTest::newRow("runtime folder's files removed") << Change::runtimeFolderFilesRemoved << Outcome::handsOver;
        QTest::newRow("runtime folder emptied") << Change::runtimeFolderEmptied << Outcome::handsOverOrRefuses;
        QTest::newRow("data folder's files removed") << Change::dataFolderFilesRemoved << Outcome::handsOver;
        QTest::newRow("data and runtime folders emptied")
            << Change::dataAndRuntimeFoldersEmptied << Outcome::handsOverOrRefuses;
        QTest::newRow("data folder removed") << Change::dataFolderRemoved << Outcome::handsOver;
    }

    void aLaterStartNeverRunsASecondCopy() {
        QFETCH(Change, change);
        QFETCH(Outcome, outcome);
        ProgramHome run;
        auto firstEnvironment = run.environment();
        auto laterEnvironment = run.environment();
        if (change == Change::laterWithoutRuntimeFolder) laterEnvironment["XDG_RUNTIME_DIR"] = "";
        if (change == Change::firstWithoutRuntimeFolder) firstEnvironment["XDG_RUNTIME_DIR"] = "";
        if (change == Change::laterInReadOnlyRuntimeFolder)
            laterEnvironment["XDG_RUNTIME_DIR"] = readOnlyFolder(run.temporary.path / "read-only-run");
        if (change == Change::bothInReadOnlyRuntimeFolder)
            firstEnvironment["XDG_RUNTIME_DIR"] = laterEnvironment["XDG_RUNTIME_DIR"] =
                readOnlyFolder(run.temporary.path / "read-only-run");

        ChildProcess first(programFile, {}, firstEnvironment);
        VERIFY_STEP(notSettled(run, first));
        if (change == Change::runtimeFolderFilesRemoved) clean(run.runtime, true);
        if (change == Change::runtimeFolderEmptied) clean(run.runtime, false);
        if (change == Change::dataFolderFilesRemoved) clean(run.support, true);
        if (change == Change::dataAndRuntimeFoldersEmptied) {
            clean(run.support, true);
            clean(run.runtime, false);
        }
        if (change == Change::dataFolderRemoved) fs::remove_all(run.support);

        VERIFY_STEP(outcome == Outcome::handsOver ? notHandedOver(laterEnvironment)
                                                  : neitherHandedOverNorRefused(laterEnvironment));
        QVERIFY2(!first.wait(std::chrono::milliseconds(0)), "the running copy ended");
        const std::vector<pid_t> programs = programsIn(run);
        QVERIFY2(programs == std::vector<pid_t>{first.pid()},
                 qPrintable(QStringLiteral("%1 copies of the program run in the home").arg(programs.size())));
        VERIFY_STEP(notQuit(first));
    }

    // Two starts at once, as a double click on the menu entry gives: one hands over as soon
    // as the other listens, and one program runs.
    void twoStartsAtOnceGiveOneProgram() {
        ProgramHome run;
        const auto environment = run.environment();
        ChildProcess one(programFile, {}, environment);
        ChildProcess two(programFile, {}, environment);
        WAIT_FOR(one.wait(std::chrono::milliseconds(0)) || two.wait(std::chrono::milliseconds(0)),
                 "the end of one of two starts at once");
        ChildProcess& ended = one.wait(std::chrono::milliseconds(0)) ? one : two;
        ChildProcess& running = &ended == &one ? two : one;
        QCOMPARE(*ended.wait(std::chrono::milliseconds(0)), 0);
        VERIFY_STEP(notSettled(run, running));
        VERIFY_STEP(notQuit(running));
    }

    // A start while the running copy quits (as an installed update relaunches the program)
    // is not handed to the copy that is ending: it waits for the lock and runs.
    void aStartWhileTheRunningCopyQuitsRuns() {
        ProgramHome run;
        const auto environment = run.environment();
        ChildProcess ending(programFile, {}, environment);
        VERIFY_STEP(notSettled(run, ending));
        QCOMPARE(::kill(ending.pid(), SIGTERM), 0);
        ChildProcess next(programFile, {}, environment);
        const auto ended = ending.wait(patience);
        QVERIFY2(ended, qPrintable(notInTime("the quitting copy's end after SIGTERM")));
        QCOMPARE(*ended, 0);
        VERIFY_STEP(notSettled(run, next));
        VERIFY_STEP(notHandedOver(environment));
        VERIFY_STEP(notQuit(next));
    }

    // The kernel releases the lock of a killed copy; the socket it left behind is no obstacle.
    void aKilledCopyDoesNotBlockTheNextStart() {
        ProgramHome run;
        const auto environment = run.environment();
        {
            ChildProcess killed(programFile, {}, environment);
            VERIFY_STEP(notSettled(run, killed));
            QCOMPARE(::kill(killed.pid(), SIGKILL), 0);
            QVERIFY2(killed.wait(patience), qPrintable(notInTime("the killed copy's end after SIGKILL")));
        }
        fs::remove(run.snapshot);
        ChildProcess next(programFile, {}, environment);
        VERIFY_STEP(notSettled(run, next));
        VERIFY_STEP(notHandedOver(environment));
        VERIFY_STEP(notQuit(next));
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
        VERIFY_STEP(notSettled(one, first));
        VERIFY_STEP(notSettled(two, second));

        VERIFY_STEP(notHandedOver(environmentOne));
        VERIFY_STEP(notHandedOver(environmentTwo));
        auto twoOnOnesData = environmentTwo;
        twoOnOnesData["XDG_DATA_HOME"] = environmentOne["XDG_DATA_HOME"];
        VERIFY_STEP(notHandedOver(twoOnOnesData));
        VERIFY_STEP(notQuit(first));
        VERIFY_STEP(notQuit(second));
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
        QVERIFY2(exposed(app.mainWindow()), qPrintable(notInTime("the main window to be exposed")));
        if (closed) {
            // A tray icon would keep the program running; here nothing ends the test's loop.
            app.mainWindow()->close();
            WAIT_FOR(!app.mainWindow(), "the closed main window to go");
        } else {
            app.mainWindow()->setWindowState(Qt::WindowMinimized);
        }

        // The later start shares this process's runtime folder.
        auto environment = run.environment();
        environment.erase("XDG_RUNTIME_DIR");
        VERIFY_STEP(notHandedOver(environment));
        WAIT_FOR(app.mainWindow() && app.mainWindow()->isVisible() &&
                     !(app.mainWindow()->windowState() & Qt::WindowMinimized),
                 "the main window to be shown, not minimised");
        WAIT_FOR(QApplication::activeWindow() == app.mainWindow(), "the main window to become the active window");
    }
};

QTEST_MAIN(SecondStartTests)
#include "SecondStartTests.moc"
