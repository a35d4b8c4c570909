#pragma once

// A home of its own holding the demo account, for runs of the real program as a child
// process, and the program's later starts in it; an X server of its own to show it on.

#include <QFile>
#include <QStringList>
#include <QTest>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#include "App/Support/Waiting.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Patience.h"
#include "TestSupport/RequireTool.h"
#include "TestSupport/TemporaryFolder.h"

// Fails the test function with the text of a step that went wrong, when there is one.
#define VERIFY_STEP(failure)                                                                 \
    do {                                                                                     \
        if (const std::optional<std::string> failure_ = (failure)) QFAIL(failure_->c_str()); \
    } while (false)

namespace hoardwell::apptest {

inline const std::filesystem::path programFile = std::filesystem::path(HOARDWELL_BUILD_BUNDLE) / "Contents/MacOS/Hoardwell";

struct ProgramHome {
    testing::TemporaryFolder temporary;
    std::filesystem::path home = temporary.path / "home";
    std::filesystem::path data = home / ".local/share";
    std::filesystem::path support = data / "Hoardwell";
    std::filesystem::path snapshot = support / "snapshot.json";
    // A runtime folder as a desktop session gives one: this user's alone.
    std::filesystem::path runtime = temporary.path / "run";

    ProgramHome() {
        namespace fs = std::filesystem;
        const fs::path demo = fs::path(HOARDWELL_SAMPLES) / "demo";
        const fs::path gameRoot = home / ".wine/drive_c/Program Files (x86)/World of Warcraft";
        fs::create_directories(gameRoot.parent_path());
        fs::create_directories(support);
        fs::copy(demo / "wow-root", gameRoot, fs::copy_options::recursive);
        fs::copy(demo / "Prices", support / "Prices", fs::copy_options::recursive);
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
    }

    // Downloads are refused at once (the demo's cached prices serve), and a session bus
    // address that leads nowhere keeps a bus from being autolaunched and left running.
    std::map<std::string, std::string> environment(const std::string& platform = "offscreen") const {
        return {
            {"HOME", home.string()},
            {"XDG_DATA_HOME", data.string()},
            {"XDG_CONFIG_HOME", (home / ".config").string()},
            {"XDG_CACHE_HOME", (home / ".cache").string()},
            {"XDG_RUNTIME_DIR", runtime.string()},
            {"QT_QPA_PLATFORM", platform},
            {"http_proxy", "http://127.0.0.1:9"},
            {"https_proxy", "http://127.0.0.1:9"},
            {"ALL_PROXY", "http://127.0.0.1:9"},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (temporary.path / "no-bus").string()},
        };
    }
};

// An Xvfb server for one test; `name` is its display (":N") once `start` succeeded.
struct VirtualDisplay {
    std::optional<testing::ChildProcess> server;
    std::string name;

    bool start() {
        server.emplace(testing::findTool("Xvfb"),
                       std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x900x24", "-nolisten", "tcp"});
        const auto number = server->readLine(testing::patience);
        if (number) name = ":" + *number;
        return number.has_value();
    }
};

// Whether trayer's panel, in the window tree `xwininfo -root -tree` prints, holds a window
// of the program: its tray icon.
inline bool trayPanelHoldsTheProgram(const std::string& rootTree) {
    const QStringList lines = QString::fromStdString(rootTree).split(u'\n');
    auto depth = [](const QString& line) { return line.size() - line.trimmed().size(); };
    for (qsizetype panel = 0; panel < lines.size(); ++panel) {
        if (!lines[panel].contains(QStringLiteral("(\"panel\" \"trayer\")"))) continue;
        for (qsizetype below = panel + 1; below < lines.size() && depth(lines[below]) > depth(lines[panel]); ++below)
            if (lines[below].contains(QStringLiteral("(\"Hoardwell\" \"Hoardwell\")"))) return true;
    }
    return false;
}

// Every file under `folder` with its size, modification time and bytes.
inline std::map<std::string, std::string> filesUnder(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        struct stat status {};
        if (::lstat(entry->path().c_str(), &status) != 0) continue;
        std::string facts = std::to_string(status.st_mode) + " " + std::to_string(status.st_size) + " " +
                            std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec);
        if (S_ISREG(status.st_mode)) {
            QFile file(QString::fromStdString(entry->path().string()));
            if (file.open(QIODevice::ReadOnly)) facts += " " + file.readAll().toHex().toStdString();
        }
        files[entry->path().string()] = facts;
    }
    return files;
}

// The paths whose facts differ between two readings of filesUnder, or that only one has.
inline std::string changedFiles(const std::map<std::string, std::string>& before,
                                const std::map<std::string, std::string>& after) {
    std::string changed;
    auto note = [&](const std::string& path) { changed += (changed.empty() ? "" : ", ") + path; };
    for (const auto& [path, facts] : before)
        if (const auto now = after.find(path); now == after.end() || now->second != facts) note(path);
    for (const auto& entry : after)
        if (!before.count(entry.first)) note(entry.first);
    return changed;
}

// Waits until the program has written its snapshot and then left the home alone for a
// second: it has read, valued and fallen back to the cached prices. What went wrong, if it
// did not.
inline std::optional<std::string> notSettled(const ProgramHome& run, testing::ChildProcess& program) {
    std::map<std::string, std::string> last;
    auto since = std::chrono::steady_clock::now();
    std::optional<int> ended;
    const bool quiet = QTest::qWaitFor([&] {
        if ((ended = program.wait(std::chrono::milliseconds(0)))) return true;
        auto now = filesUnder(run.home);
        if (now != last || !std::filesystem::exists(run.snapshot)) {
            last = std::move(now);
            since = std::chrono::steady_clock::now();
            return false;
        }
        return std::chrono::steady_clock::now() - since > std::chrono::seconds(1);
    }, testing::patienceMilliseconds);
    if (ended)
        return "the program ended with status " + std::to_string(*ended) + " before it settled: " + program.error();
    if (!quiet) return notInTime("the program to write its snapshot and settle").toStdString() + ": " + program.error();
    return std::nullopt;
}

// Ends the program as the desktop does at logout; what went wrong, if it did not quit cleanly.
inline std::optional<std::string> notQuit(testing::ChildProcess& program) {
    if (const auto early = program.wait(std::chrono::milliseconds(0)))
        return "the program had ended with status " + std::to_string(*early) + " before SIGTERM: " + program.error();
    ::kill(program.pid(), SIGTERM);
    const auto status = program.wait(testing::patience);
    if (!status) return notInTime("the program's end after SIGTERM").toStdString();
    if (*status != 0)
        return "the program ended with status " + std::to_string(*status) + " after SIGTERM: " + program.error();
    return std::nullopt;
}

// A later start of the program, run to its end while this process goes on answering.
struct LaterStart {
    // Nothing when it still ran after patience.
    std::optional<int> status;
    // From its launch to its end.
    std::chrono::milliseconds took{0};
    std::string error;
};

inline LaterStart startAgain(const std::map<std::string, std::string>& environment) {
    const auto launched = std::chrono::steady_clock::now();
    testing::ChildProcess later(programFile, {}, environment);
    LaterStart result;
    // Its status is read only once it has ended.
    if (QTest::qWaitFor([&] { return later.wait(std::chrono::milliseconds(0)).has_value(); },
                        testing::patienceMilliseconds))
        result.status = later.wait(std::chrono::milliseconds(0));
    result.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - launched);
    result.error = later.error();
    return result;
}

// What went wrong, if a later start that ended with status 0, a hand-over, was slower than
// the promised second. A burst of load can stall one start past anything the machine's
// delay, measured just after, shows; so a slow one is followed by up to two more, and the
// promise is broken only when each of them is slow, as a program slow by itself always is.
inline std::optional<std::string> handOverTooSlow(const LaterStart& later,
                                                  const std::map<std::string, std::string>& environment) {
    constexpr auto promise = std::chrono::seconds(1);
    auto broken = testing::promiseBroken("the later start, from its launch to its end,", later.took, promise);
    for (int again = 1; broken && again <= 2; ++again) {
        const LaterStart next = startAgain(environment);
        if (!next.status) return notInTime("the end of a later start after a slow one").toStdString();
        if (*next.status != 0)
            return "a later start after a slow one ended with status " + std::to_string(*next.status) + ": " +
                   next.error;
        broken = testing::promiseBroken("later start " + std::to_string(again + 1) + " of 3, each slow,", next.took,
                                        promise);
    }
    return broken;
}

// Starts the program again; what went wrong, if it did not hand over: end with status 0
// within the promised second.
inline std::optional<std::string> notHandedOver(const std::map<std::string, std::string>& environment) {
    const LaterStart later = startAgain(environment);
    if (!later.status) return notInTime("the later start's end; it did not hand over").toStdString();
    if (*later.status != 0)
        return "the later start ended with status " + std::to_string(*later.status) + ": " + later.error;
    return handOverTooSlow(later, environment);
}

// The processes running the program in this home.
inline std::vector<pid_t> programsIn(const ProgramHome& run) {
    const std::string home = "HOME=" + run.home.string();
    std::error_code error;
    const auto program = std::filesystem::canonical(programFile, error);
    std::vector<pid_t> found;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry->path() / "exe", unreadable) != program || unreadable) continue;
        QFile variables(QString::fromStdString((entry->path() / "environ").string()));
        if (!variables.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& variable : variables.readAll().split('\0'))
            if (variable.toStdString() == home) found.push_back(pid_t(std::stol(entry->path().filename().string())));
    }
    return found;
}

}  // namespace hoardwell::apptest
