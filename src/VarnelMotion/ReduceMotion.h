#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <optional>

class QProcess;

namespace hoardwell {

// The desktop's reduce-motion setting: on when GNOME's
// org.gnome.desktop.interface enable-animations is false, off where it cannot be read.
// The desktop is asked in the background (the answer takes a process start), so the flag
// is off until it answers and `changed` reports the answer. Tests set the flag instead.
class ReduceMotion : public QObject {
    Q_OBJECT

public:
    static ReduceMotion& shared();

    // The flag the motion views follow; the desktop is asked on first use.
    bool isOn();
    // The flag as known now; asks the desktop again unless it was asked within the last
    // second or a test set the flag.
    bool refresh();
    // A fixed flag in place of the desktop's; nothing returns to the desktop's.
    void setOverride(std::optional<bool> on);

signals:
    void changed(bool on);

private:
    ReduceMotion() = default;
    void askDesktop();
    void assign(bool on);

    bool on_ = false;
    std::optional<bool> override_{};
    QProcess* question_ = nullptr;
    QElapsedTimer lastAsked_{};
};

}  // namespace hoardwell
