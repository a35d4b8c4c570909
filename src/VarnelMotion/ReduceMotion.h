#pragma once

#include <QObject>
#include <QTimer>
#include <optional>

class QProcess;
class QThreadPool;

namespace hoardwell {

// The desktop's reduce-motion setting: on when GNOME's org.gnome.desktop.interface
// enable-animations is false, off where it cannot be read. The first call that needs it
// reads it (a process start, within half a second) and starts `gsettings monitor`, which
// tells of every later switch; so each call answers the desktop's latest word at once and
// asks nothing. `changed` reports a switch. Tests fix the flag instead.
class ReduceMotion : public QObject {
    Q_OBJECT

public:
    static ReduceMotion& shared();
    // The desktop's answer now, through gsettings; nothing when it cannot be read.
    static std::optional<bool> askDesktop();

    // The flag now.
    bool isOn();
    // A fixed flag in place of the desktop's; nothing returns to the desktop's.
    void setOverride(std::optional<bool> on);

signals:
    void changed(bool on);

private:
    ReduceMotion();
    void watch();
    void startMonitor();
    void readMonitor();
    void monitorEnded();
    void askAgain();
    void setDesktop(bool on);
    void stop();

    std::optional<bool> override_{};
    bool desktop_ = false;
    bool watching_ = false;
    bool stopped_ = false;
    // Switches the monitor has reported; an answer asked for before the latest one is older.
    quint64 reports_ = 0;
    QProcess* monitor_ = nullptr;
    QTimer restart_;
    int restartDelay_;
    QThreadPool* questions_;
};

}  // namespace hoardwell
