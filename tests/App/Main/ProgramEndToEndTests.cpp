// The real program as its own process under Xvfb, on the demo account in a fresh home: it
// starts, writes snapshot.json, the command-line tool answers from it, and SIGTERM ends it
// cleanly and at once, also while a download hangs, with nothing of it left running.

#include <QFile>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>

#include "App/Shell/ProgramHome.h"
#include "App/Support/Waiting.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/Patience.h"
#include "TestSupport/RequireTool.h"
#include "TestSupport/SilentListener.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using namespace hoardwell::apptest;
using namespace hoardwell::testing;
namespace fs = std::filesystem;

namespace {

const fs::path commandLineTool = fs::path(HOARDWELL_BUILD_BUNDLE) / "Contents/Helpers/hoardwell";

// Processes other than the test whose environment names this home.
std::vector<std::string> processesWithHome(const fs::path& home) {
    const std::string marker = "HOME=" + home.string();
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
        QFile environ(QString::fromStdString((entry->path() / "environ").string()));
        if (!environ.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& variable : environ.readAll().split('\0'))
            if (variable.toStdString() == marker) found.push_back(entry->path().filename().string());
    }
    return found;
}

// The program's environment in its own home on `display`, every download going through `proxy`.
std::map<std::string, std::string> environmentOf(const ProgramHome& run, const VirtualDisplay& display,
                                                 const std::string& proxy) {
    auto environment = run.environment("xcb");
    environment["DISPLAY"] = display.name;
    for (const char* variable : {"http_proxy", "https_proxy", "ALL_PROXY"}) environment[variable] = proxy;
    return environment;
}

// The sanitizer's options of this run, with no leak scan at the program's end.
std::string withoutLeakScan() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return (options && *options ? std::string(options) + ":" : std::string()) + "detect_leaks=0";
}

bool trayerHoldsTheIcon(const std::map<std::string, std::string>& environment) {
    const Completed tree = runToEnd("/usr/bin/env", {"xwininfo", "-root", "-tree"}, environment);
    return tree.status == 0 && trayPanelHoldsTheProgram(tree.output);
}

// Waits with patience for `ready` while the program runs; what went wrong, naming `what`,
// when the program ended first or the patience ran out.
std::optional<std::string> notReady(ChildProcess& program, const std::function<bool()>& ready, const char* what) {
    const bool came = QTest::qWaitFor([&] { return ready() || program.wait(std::chrono::milliseconds(0)); },
                                      patienceMilliseconds);
    if (ready()) return std::nullopt;
    if (!came) return notInTime(what).toStdString() + ": " + program.error();
    return "the program ended with status " + std::to_string(*program.wait(std::chrono::milliseconds(0))) + " before " +
           what + ": " + program.error();
}

bool parsesAsJSON(const fs::path& file) {
    QFile text(QString::fromStdString(file.string()));
    if (!text.open(QIODevice::ReadOnly)) return false;
    return nlohmann::json::accept(text.readAll().toStdString());
}

}  // namespace

class ProgramEndToEndTests : public QObject {
    Q_OBJECT

private slots:
    void startsWritesTheSnapshotAndEndsOnSigterm() {
        HOARDWELL_QREQUIRE_TOOL("Xvfb", "xvfb");
        ProgramHome run;
        VirtualDisplay display;
        QVERIFY2(display.start(), "Xvfb reported no display");
        // Proxies that refuse at once keep the price downloads off the network: the
        // program falls back to the cached prices.
        const auto environment = environmentOf(run, display, "http://127.0.0.1:9");
        {
            ChildProcess program(programFile, {}, environment);
            if (const auto failure = notReady(program, [&] { return fs::exists(run.snapshot); }, "snapshot.json"))
                QFAIL(failure->c_str());

            const Completed summary = runToEnd(commandLineTool, {"summary"}, environment);
            QVERIFY2(summary.status == 0, ("hoardwell summary: " + summary.error).c_str());
            const auto answer = nlohmann::json::parse(summary.output);
            QCOMPARE(answer["characters"].size(), size_t(4));
            QVERIFY(answer["gold"].get<int64_t>() > 0);

            QCOMPARE(::kill(program.pid(), SIGTERM), 0);
            const auto status = program.wait(patience);
            QVERIFY2(status, qPrintable(notInTime("the program's end after SIGTERM")));
            QCOMPARE(*status, 0);
        }
        QVERIFY(processesWithHome(run.home).empty());
    }

    // A price host that takes the connection and never answers holds a download for its
    // idle limit; quitting must not wait for it.
    void endsAtOnceOnSigtermWhileADownloadHangs() {
        HOARDWELL_QREQUIRE_TOOL("Xvfb", "xvfb");
        ProgramHome run;
        VirtualDisplay display;
        QVERIFY2(display.start(), "Xvfb reported no display");
        // Cached prices three days old are due for a download.
        for (const auto& cached : fs::directory_iterator(run.support / "Prices"))
            fs::last_write_time(cached.path(), fs::file_time_type::clock::now() - std::chrono::hours(72));
        SilentListener silentHost;
        {
            auto environment = environmentOf(run, display, silentHost.baseURL());
            // The sanitizer build's leak scan at the end is none of the program's work, and on a busy
            // machine it takes longer than the program's own end: this timed run goes without it, the
            // other runs here keep it.
            environment["ASAN_OPTIONS"] = withoutLeakScan();
            ChildProcess program(programFile, {}, environment);
            const auto held = [&] { return fs::exists(run.snapshot) && silentHost.hasConnection(); };
            if (const auto failure = notReady(program, held, "snapshot.json and a download held by the silent host"))
                QFAIL(failure->c_str());

            const auto sent = std::chrono::steady_clock::now();
            QCOMPARE(::kill(program.pid(), SIGTERM), 0);
            const auto status = program.wait(patience);
            const auto took = millisecondsSince(sent);
            QVERIFY2(status, qPrintable(notInTime("the program's end after SIGTERM")));
            QCOMPARE(*status, 0);
            if (const auto broken = promiseBroken("the program's end after SIGTERM", took, std::chrono::seconds(1)))
                QFAIL(broken->c_str());
        }
        QVERIFY(parsesAsJSON(run.snapshot));
        QVERIFY(processesWithHome(run.home).empty());
    }

    // A tray host that starts after the program, leaves and comes back: the icon follows it.
    void theTrayIconFollowsATrayHostThatStartsLater() {
        HOARDWELL_QREQUIRE_TOOL("Xvfb", "xvfb");
        HOARDWELL_QREQUIRE_TOOL("trayer", "trayer");
        HOARDWELL_QREQUIRE_TOOL("xwininfo", "x11-utils");
        ProgramHome run;
        VirtualDisplay display;
        QVERIFY2(display.start(), "Xvfb reported no display");
        const auto environment = environmentOf(run, display, "http://127.0.0.1:9");
        const std::vector<std::string> trayerArguments = {"trayer", "--edge", "top", "--align", "right", "--widthtype", "request"};
        {
            ChildProcess program(programFile, {}, environment);
            if (const auto failure = notReady(program, [&] { return fs::exists(run.snapshot); }, "snapshot.json"))
                QFAIL(failure->c_str());
            QVERIFY(!trayerHoldsTheIcon(environment));
            for (int arrival = 1; arrival <= 2; ++arrival) {
                std::optional<ChildProcess> trayer(std::in_place, "/usr/bin/env", trayerArguments, environment);
                WAIT_FOR(trayerHoldsTheIcon(environment),
                         arrival == 1 ? "the icon in a tray host that starts after the program"
                                      : "the icon in a tray host that comes back");
                trayer.reset();
            }
            QCOMPARE(::kill(program.pid(), SIGTERM), 0);
            const auto status = program.wait(patience);
            QVERIFY2(status, qPrintable(notInTime("the program's end after SIGTERM")));
            QCOMPARE(*status, 0);
        }
        QVERIFY(processesWithHome(run.home).empty());
    }
};

QTEST_GUILESS_MAIN(ProgramEndToEndTests)
#include "ProgramEndToEndTests.moc"
