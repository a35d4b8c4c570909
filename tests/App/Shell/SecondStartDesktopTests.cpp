// A second start under a real window manager (Xvfb and openbox, driven with xdotool): the
// running copy's window comes back from minimised, from behind another window and from
// the tray, raised above the rest and active, as its tray's "Open Hoardwell" brings it,
// also for a start from a terminal that has no runtime folder.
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

    // What did not start, if anything.
    std::optional<std::string> notStarted() {
        if (!display.start()) return notInTime("Xvfb to report its display").toStdString();
        name = display.name;
        const fs::path ready = folder.path / "openbox-ready";
        windowManager.emplace("/usr/bin/env",
                              std::vector<std::string>{"openbox", "--sm-disable", "--startup", "touch " + ready.string()},
                              std::map<std::string, std::string>{{"DISPLAY", name}});
        if (!QTest::qWaitFor([&] { return fs::exists(ready); }, patienceMilliseconds))
            return notInTime("openbox to run its start-up command").toStdString();
        return std::nullopt;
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

    // A window the window manager manages whose class names `program`; 0 while there is none.
    unsigned long windowOfClass(const char* program) const {
        for (unsigned long window : rootWindows("_NET_CLIENT_LIST"))
            if (property(window, "WM_CLASS").contains(QLatin1String("\"") + program + "\"")) return window;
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
        QTest::addColumn<bool>("laterWithoutRuntimeFolder");
        QTest::newRow("minimised") << Away::minimised << false;
        QTest::newRow("behind another window") << Away::behindAnotherWindow << false;
        QTest::newRow("closed to the tray") << Away::closedToTheTray << false;
        QTest::newRow("minimised, later start without a runtime folder") << Away::minimised << true;
    }

    void theWindowComesBackRaisedAndActive() {
        QFETCH(Away, away);
        QFETCH(bool, laterWithoutRuntimeFolder);
        HOARDWELL_QREQUIRE_TOOL("Xvfb", "xvfb");
        HOARDWELL_QREQUIRE_TOOL("openbox", "openbox");
        HOARDWELL_QREQUIRE_TOOL("xdotool", "xdotool");
        HOARDWELL_QREQUIRE_TOOL("xprop", "x11-utils");
        HOARDWELL_QREQUIRE_TOOL("xwininfo", "x11-utils");
        HOARDWELL_QREQUIRE_TOOL("xmessage", "x11-utils");
        if (away == Away::closedToTheTray) HOARDWELL_QREQUIRE_TOOL("trayer", "trayer");
        Desktop desktop;
        VERIFY_STEP(desktop.notStarted());
        if (away == Away::closedToTheTray) desktop.startTrayHost();

        ProgramHome run;
        const auto environment = desktop.environmentFor(run);
        ChildProcess first(programFile, {}, environment);
        VERIFY_STEP(notSettled(run, first));
        unsigned long window = 0;
        WAIT_FOR((window = desktop.windowOf(first.pid())) != 0, "openbox to manage the running copy's window");
        WAIT_FOR(desktop.activeAndOnTop(window), "the running copy's window to be active on top");

        std::optional<ChildProcess> other;
        switch (away) {
        case Away::minimised:
            desktop.run({"xdotool", "windowminimize", std::to_string(window)});
            WAIT_FOR(desktop.iconic(window), "the window to be minimised");
            break;
        case Away::behindAnotherWindow: {
            // A program that never asks for the focus itself: a second copy of this one, with a
            // home of its own, asks for it once it handles its window's mapping, which on a busy
            // machine can come after the hand-over and take the focus back.
            other.emplace("/usr/bin/env",
                          std::vector<std::string>{"xmessage", "-geometry", "1280x800+0+0", "another program"},
                          std::map<std::string, std::string>{{"DISPLAY", desktop.name}});
            unsigned long otherWindow = 0;
            WAIT_FOR((otherWindow = desktop.windowOfClass("xmessage")) != 0,
                     "openbox to manage the other program's window");
            WAIT_FOR(desktop.activeAndOnTop(otherWindow), "the other program's window to be active on top");
            break;
        }
        case Away::closedToTheTray:
            // The tray icon keeps the program running; openbox closes the active window on
            // Alt+F4, so the window is made active first: on a busy machine focus may be
            // elsewhere. There a press was once lost with the window active, so it is
            // pressed again every few seconds while the window stays.
            WAIT_FOR(desktop.trayHoldsTheIcon(), "the running copy's icon in the tray host");
            const auto pressing = std::chrono::steady_clock::now();
            bool closed = false;
            while (!closed && std::chrono::steady_clock::now() - pressing < patience) {
                desktop.run({"xdotool", "windowactivate", "--sync", std::to_string(window), "key", "alt+F4"});
                closed = QTest::qWaitFor([&] { return desktop.windowOf(first.pid()) == 0; }, 5000);
            }
            QVERIFY2(closed, qPrintable(notInTime("Alt+F4, pressed every 5 s, to close the window")));
            QVERIFY2(!first.wait(std::chrono::milliseconds(500)), "closing the window ended the program");
            break;
        }

        auto laterEnvironment = environment;
        if (laterWithoutRuntimeFolder) laterEnvironment["XDG_RUNTIME_DIR"] = "";
        VERIFY_STEP(notHandedOver(laterEnvironment));

        // A window closed to the tray comes back as a new one.
        WAIT_FOR((window = desktop.windowOf(first.pid())) != 0, "the running copy's window to come back");
        WAIT_FOR(!desktop.iconic(window) && desktop.viewable(window), "the running copy's window to be shown");
        WAIT_FOR(desktop.activeAndOnTop(window), "the running copy's window to be active on top");
        VERIFY_STEP(notQuit(first));
    }
};

QTEST_GUILESS_MAIN(SecondStartDesktopTests)
#include "SecondStartDesktopTests.moc"
