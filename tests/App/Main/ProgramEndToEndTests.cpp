// The real program as its own process under Xvfb, on the demo account in a fresh home: it
// starts, writes snapshot.json, the command-line tool answers from it, and SIGTERM ends it
// cleanly with nothing of it left running.

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <nlohmann/json.hpp>
#include <thread>

#include "TestSupport/ChildProcess.h"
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

}  // namespace

class ProgramEndToEndTests : public QObject {
    Q_OBJECT

private slots:
    void startsWritesTheSnapshotAndEndsOnSigterm() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) QSKIP("Xvfb is not installed");

        TemporaryFolder temporary;
        const fs::path home = temporary.path / "home";
        const fs::path gameRoot = home / ".wine/drive_c/Program Files (x86)/World of Warcraft";
        const fs::path support = home / ".local/share/Hoardwell";
        fs::create_directories(gameRoot.parent_path());
        fs::create_directories(support);
        fs::copy(demo / "wow-root", gameRoot, fs::copy_options::recursive);
        fs::copy(demo / "Prices", support / "Prices", fs::copy_options::recursive);

        ChildProcess display(xvfb.toStdString(), {"-displayfd", "1", "-screen", "0", "1280x900x24", "-nolisten", "tcp"});
        const auto number = display.readLine(std::chrono::seconds(20));
        QVERIFY2(number, "Xvfb reported no display");

        // Proxies that refuse at once keep the price downloads off the network: the
        // program falls back to the cached prices. A session bus address that leads nowhere
        // keeps a bus from being autolaunched, which would outlive the program and carry
        // its home.
        const std::map<std::string, std::string> environment = {
            {"HOME", home.string()},
            {"XDG_DATA_HOME", (home / ".local/share").string()},
            {"XDG_CONFIG_HOME", (home / ".config").string()},
            {"XDG_CACHE_HOME", (home / ".cache").string()},
            {"DISPLAY", ":" + *number},
            {"QT_QPA_PLATFORM", "xcb"},
            {"http_proxy", "http://127.0.0.1:9"},
            {"https_proxy", "http://127.0.0.1:9"},
            {"ALL_PROXY", "http://127.0.0.1:9"},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (temporary.path / "no-bus").string()},
        };
        const fs::path snapshot = support / "snapshot.json";
        {
            ChildProcess program(bundle / "Contents/MacOS/Hoardwell", {}, environment);
            QVERIFY2(QTest::qWaitFor([&] { return fs::exists(snapshot); }, 30000), program.error().c_str());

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
        QVERIFY(processesWithHome(home).empty());
    }
};

QTEST_GUILESS_MAIN(ProgramEndToEndTests)
#include "ProgramEndToEndTests.moc"
