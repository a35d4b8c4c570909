// The real program as its own process under Xvfb, on the demo account in a fresh home: it
// starts, writes snapshot.json, the command-line tool answers from it, and SIGTERM ends it
// cleanly and at once, also while a download hangs, with nothing of it left running.

#include <QDir>
#include <QFile>
#include <QTest>
#include <csignal>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <thread>

#include "TestSupport/ChildProcess.h"
#include "TestSupport/RequireTool.h"
#include "TestSupport/SilentListener.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using namespace hoardwell::testing;
namespace fs = std::filesystem;

namespace {

const fs::path bundle = HOARDWELL_BUILD_BUNDLE;
const fs::path demo = fs::path(HOARDWELL_SAMPLES) / "demo";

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

// A fresh home holding the demo account under the default game root and the demo's cached
// prices, and an Xvfb display, for one run of the program.
struct ProgramHome {
    TemporaryFolder temporary;
    fs::path home = temporary.path / "home";
    fs::path support = home / ".local/share/Hoardwell";
    fs::path snapshot = support / "snapshot.json";
    std::optional<ChildProcess> display;
    std::string displayNumber;

    ProgramHome() {
        const fs::path gameRoot = home / ".wine/drive_c/Program Files (x86)/World of Warcraft";
        fs::create_directories(gameRoot.parent_path());
        fs::create_directories(support);
        fs::copy(demo / "wow-root", gameRoot, fs::copy_options::recursive);
        fs::copy(demo / "Prices", support / "Prices", fs::copy_options::recursive);
    }

    bool startDisplay() {
        display.emplace(findTool("Xvfb"),
                        std::vector<std::string>{"-displayfd", "1", "-screen", "0", "1280x900x24", "-nolisten", "tcp"});
        const auto number = display->readLine(std::chrono::seconds(20));
        if (number) displayNumber = *number;
        return number.has_value();
    }

    // Every download goes through `proxy`. A session bus address that leads nowhere keeps a
    // bus from being autolaunched, which would outlive the program and carry its home.
    std::map<std::string, std::string> environment(const std::string& proxy) const {
        return {
            {"HOME", home.string()},
            {"XDG_DATA_HOME", (home / ".local/share").string()},
            {"XDG_CONFIG_HOME", (home / ".config").string()},
            {"XDG_CACHE_HOME", (home / ".cache").string()},
            {"DISPLAY", ":" + displayNumber},
            {"QT_QPA_PLATFORM", "xcb"},
            {"http_proxy", proxy},
            {"https_proxy", proxy},
            {"ALL_PROXY", proxy},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (temporary.path / "no-bus").string()},
        };
    }
};

// Whether trayer's panel on the display holds a window of the program: its tray icon.
bool trayerHoldsTheIcon(const std::map<std::string, std::string>& environment) {
    const Completed tree = runToEnd("/usr/bin/env", {"xwininfo", "-root", "-tree"}, environment);
    if (tree.status != 0) return false;
    const QStringList lines = QString::fromStdString(tree.output).split(u'\n');
    auto depth = [](const QString& line) { return line.size() - line.trimmed().size(); };
    for (qsizetype panel = 0; panel < lines.size(); ++panel) {
        if (!lines[panel].contains(QStringLiteral("(\"panel\" \"trayer\")"))) continue;
        for (qsizetype below = panel + 1; below < lines.size() && depth(lines[below]) > depth(lines[panel]); ++below)
            if (lines[below].contains(QStringLiteral("(\"Hoardwell\" \"Hoardwell\")"))) return true;
    }
    return false;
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
        QVERIFY2(run.startDisplay(), "Xvfb reported no display");
        // Proxies that refuse at once keep the price downloads off the network: the
        // program falls back to the cached prices.
        const auto environment = run.environment("http://127.0.0.1:9");
        {
            ChildProcess program(bundle / "Contents/MacOS/Hoardwell", {}, environment);
            QVERIFY2(QTest::qWaitFor([&] { return fs::exists(run.snapshot); }, 30000), program.error().c_str());

            const Completed summary = runToEnd(bundle / "Contents/Helpers/hoardwell", {"summary"}, environment);
            QCOMPARE(summary.status, 0);
            const auto answer = nlohmann::json::parse(summary.output);
            QCOMPARE(answer["characters"].size(), size_t(4));
            QVERIFY(answer["gold"].get<int64_t>() > 0);

            QCOMPARE(::kill(program.pid(), SIGTERM), 0);
            const auto status = program.wait(std::chrono::seconds(20));
            QVERIFY2(status, "the program still runs after SIGTERM");
            QCOMPARE(*status, 0);
        }
        QVERIFY(processesWithHome(run.home).empty());
    }

    // A price host that takes the connection and never answers holds a download for its
    // idle limit; quitting must not wait for it.
    void endsAtOnceOnSigtermWhileADownloadHangs() {
        HOARDWELL_QREQUIRE_TOOL("Xvfb", "xvfb");
        ProgramHome run;
        QVERIFY2(run.startDisplay(), "Xvfb reported no display");
        // Cached prices three days old are due for a download.
        for (const auto& cached : fs::directory_iterator(run.support / "Prices"))
            fs::last_write_time(cached.path(), fs::file_time_type::clock::now() - std::chrono::hours(72));
        SilentListener silentHost;
        {
            ChildProcess program(bundle / "Contents/MacOS/Hoardwell", {}, run.environment(silentHost.baseURL()));
            QVERIFY2(QTest::qWaitFor([&] { return fs::exists(run.snapshot) && silentHost.hasConnection(); }, 30000),
                     "no snapshot, or no download reached the silent host");

            const auto sent = std::chrono::steady_clock::now();
            QCOMPARE(::kill(program.pid(), SIGTERM), 0);
            const auto status = program.wait(std::chrono::seconds(10));
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
            QVERIFY2(status, "the program still runs 10 s after SIGTERM");
            QCOMPARE(*status, 0);
            QVERIFY2(seconds < 2, qPrintable(QStringLiteral("the program ended %1 s after SIGTERM").arg(seconds)));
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
        QVERIFY2(run.startDisplay(), "Xvfb reported no display");
        const auto environment = run.environment("http://127.0.0.1:9");
        const std::vector<std::string> trayerArguments = {"trayer", "--edge", "top", "--align", "right", "--widthtype", "request"};
        {
            ChildProcess program(bundle / "Contents/MacOS/Hoardwell", {}, environment);
            QVERIFY2(QTest::qWaitFor([&] { return fs::exists(run.snapshot); }, 30000), program.error().c_str());
            QVERIFY(!trayerHoldsTheIcon(environment));
            for (int arrival = 1; arrival <= 2; ++arrival) {
                std::optional<ChildProcess> trayer(std::in_place, "/usr/bin/env", trayerArguments, environment);
                QVERIFY2(QTest::qWaitFor([&] { return trayerHoldsTheIcon(environment); }, 10000),
                         qPrintable(QStringLiteral("no icon in the tray host of arrival %1").arg(arrival)));
                trayer.reset();
            }
            QCOMPARE(::kill(program.pid(), SIGTERM), 0);
            const auto status = program.wait(std::chrono::seconds(10));
            QVERIFY2(status, "the program still runs after SIGTERM");
            QCOMPARE(*status, 0);
        }
        QVERIFY(processesWithHome(run.home).empty());
    }
};

QTEST_GUILESS_MAIN(ProgramEndToEndTests)
#include "ProgramEndToEndTests.moc"
