// A second start under a real window manager (Xvfb and openbox, driven with xdotool): the
// running copy's window comes back from minimised, from behind another window and from
// the tray, raised above the rest and active, as its tray's "Open Hoardwell" brings it.
// Without the tools it needs the test skips, naming them.

#include <QStringList>
#include <QTest>

#include "App/Shell/ProgramHome.h"
#include "TestSupport/RequireTool.h"

using namespace hoardwell;
using namespace hoardwell::apptest;
using namespace hoardwell::testing;
namespace fs = std::filesystem;

namespace {

enum class Away { minimised, behindAnotherWindow, closedToTheTray };

// An X server with openbox managing its windows, for one test.
struct Desktop {
    TemporaryFolder folder;
    VirtualDisplay display;
    std::optional<ChildProcess> windowManager;
    std::optional<ChildProcess> trayHost;
    std::string name;

    bool start() {
        if (!display.start()) return false;
        name = display.name;
        const fs::path ready = folder.path / "openbox-ready";
        windowManager.emplace("/usr/bin/env",
                              std::vector<std::string>{"openbox", "--sm-disable", "--startup", "touch " + ready.string()},
                              std::map<std::string, std::string>{{"DISPLAY", name}});
        return QTest::qWaitFor([&] { return fs::exists(ready); }, 20000);
    }

    void startTrayHost() {
        trayHost.emplace("/usr/bin/env",
                         std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype", "request"},
                         std::map<std::string, std::string>{{"DISPLAY", name}});
    }

    std::map<std::string, std::string> environmentFor(const ProgramHome& home) const {
        auto environment = home.environment("xcb");
        environment["DISPLAY"] = name;
        return environment;
    }

    std::string run(const std::vector<std::string>& command) const {
        const Completed done = runToEnd("/usr/bin/env", command, {{"DISPLAY", name}});
        return done.status == 0 ? done.output : std::string();
    }

    // The window the window manager manages for the program, its main window; 0 while it has none.
    unsigned long windowOf(pid_t program) const {
        for (unsigned long window : rootWindows("_NET_CLIENT_LIST"))
            if (property(window, "_NET_WM_PID").trimmed().endsWith(" = " + QString::number(program))) return window;
        return 0;
    }

    QString property(unsigned long window, const char* name) const {
        return QString::fromStdString(run({"xprop", "-id", std::to_string(window), name}));
    }

    // The windows of one root property that lists windows, in its order.
    std::vector<unsigned long> rootWindows(const char* property) const {
        const QString text = QString::fromStdString(run({"xprop", "-root", property}));
        std::vector<unsigned long> windows;
        const qsizetype hash = text.indexOf(u'#');
        if (hash < 0) return windows;
        for (const QString& id : text.mid(hash + 1).split(u',', Qt::SkipEmptyParts))
            windows.push_back(id.trimmed().toULong(nullptr, 16));
        return windows;
    }

    bool trayHoldsTheIcon() const { return trayPanelHoldsTheProgram(run({"xwininfo", "-root", "-tree"})); }

    bool iconic(unsigned long window) const { return property(window, "WM_STATE").contains("Iconic"); }

    bool viewable(unsigned long window) const {
        return QString::fromStdString(run({"xwininfo", "-id", std::to_string(window)})).contains("IsViewable");
    }

    // The active window, and the top one of the ordinary windows (the tray's panel stays above them).
    bool activeAndOnTop(unsigned long window) const {
        const auto active = rootWindows("_NET_ACTIVE_WINDOW");
        std::vector<unsigned long> stacking;
        for (unsigned long each : rootWindows("_NET_CLIENT_LIST_STACKING"))
            if (!property(each, "_NET_WM_WINDOW_TYPE").contains("DOCK")) stacking.push_back(each);
        return active.size() == 1 && active.front() == window && !stacking.empty() && stacking.back() == window;
    }
};

}  // namespace

class SecondStartDesktopTests : public QObject {
    Q_OBJECT

private slots:
    void theWindowComesBackRaisedAndActive_data() {
        QTest::addColumn<Away>("away");
        QTest::newRow("minimised") << Away::minimised;
        QTest::newRow("behind another window") << Away::behindAnotherWindow;
        QTest::newRow("closed to the tray") << Away::closedToTheTray;
    }

    void theWindowComesBackRaisedAndActive() {
        QFETCH(Away, away);
        HOARDWELL_QREQUIRE_TOOL("Xvfb", "xvfb");
        HOARDWELL_QREQUIRE_TOOL("openbox", "openbox");
        HOARDWELL_QREQUIRE_TOOL("xdotool", "xdotool");
        HOARDWELL_QREQUIRE_TOOL("xprop", "x11-utils");
        HOARDWELL_QREQUIRE_TOOL("xwininfo", "x11-utils");
        if (away == Away::closedToTheTray) HOARDWELL_QREQUIRE_TOOL("trayer", "trayer");
        Desktop desktop;
        QVERIFY2(desktop.start(), "Xvfb or openbox did not start");
        if (away == Away::closedToTheTray) desktop.startTrayHost();

        ProgramHome run;
        const auto environment = desktop.environmentFor(run);
        ChildProcess first(programFile, {}, environment);
        QVERIFY2(settled(run, first), first.error().c_str());
        unsigned long window = 0;
        QVERIFY(QTest::qWaitFor([&] { return (window = desktop.windowOf(first.pid())) != 0; }, 10000));
        QTRY_VERIFY_WITH_TIMEOUT(desktop.activeAndOnTop(window), 10000);

        ProgramHome otherRun;
        std::optional<ChildProcess> other;
        switch (away) {
        case Away::minimised:
            desktop.run({"xdotool", "windowminimize", std::to_string(window)});
            QTRY_VERIFY_WITH_TIMEOUT(desktop.iconic(window), 10000);
            break;
        case Away::behindAnotherWindow: {
            other.emplace(programFile, std::vector<std::string>{}, desktop.environmentFor(otherRun));
            unsigned long otherWindow = 0;
            QVERIFY(QTest::qWaitFor([&] { return (otherWindow = desktop.windowOf(other->pid())) != 0; }, 30000));
            QTRY_VERIFY_WITH_TIMEOUT(desktop.activeAndOnTop(otherWindow), 10000);
            break;
        }
        case Away::closedToTheTray:
            // The tray icon keeps the program running; openbox closes the active window on
            // Alt+F4, so the window is made active first: on a busy machine focus may be
            // elsewhere. There a press was once lost with the window active, so it is
            // pressed again while the window stays.
            QTRY_VERIFY_WITH_TIMEOUT(desktop.trayHoldsTheIcon(), 10000);
            bool closed = false;
            for (int press = 0; press < 3 && !closed; ++press) {
                desktop.run({"xdotool", "windowactivate", "--sync", std::to_string(window), "key", "alt+F4"});
                closed = QTest::qWaitFor([&] { return desktop.windowOf(first.pid()) == 0; }, 5000);
            }
            QVERIFY2(closed, "Alt+F4 did not close the window");
            QVERIFY2(!first.wait(std::chrono::milliseconds(500)), "closing the window ended the program");
            break;
        }

        const LaterStart later = startAgain(environment);
        QVERIFY2(later.status, "the later start still runs: it did not hand over");
        QVERIFY2(*later.status == 0, later.error.c_str());
        QVERIFY2(later.seconds < 1.0, qPrintable(QStringLiteral("the later start took %1 s").arg(later.seconds)));

        // A window closed to the tray comes back as a new one.
        QVERIFY(QTest::qWaitFor([&] { return (window = desktop.windowOf(first.pid())) != 0; }, 5000));
        QTRY_VERIFY_WITH_TIMEOUT(!desktop.iconic(window) && desktop.viewable(window), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(desktop.activeAndOnTop(window), 5000);
        QVERIFY2(quits(first), "the running copy ended early or did not quit");
        if (other) QVERIFY(quits(*other));
    }
};

QTEST_GUILESS_MAIN(SecondStartDesktopTests)
#include "SecondStartDesktopTests.moc"
