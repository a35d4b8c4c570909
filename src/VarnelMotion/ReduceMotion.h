#pragma once

#include <QObject>
#include <optional>

namespace hoardwell {

// The desktop's reduce-motion setting: on when GNOME's
// org.gnome.desktop.interface enable-animations is false, off where it cannot be read.
// Tests set it instead.
class ReduceMotion : public QObject {
    Q_OBJECT

public:
    static ReduceMotion& shared();

    // The flag the motion views follow; the desktop is asked on first use.
    bool isOn();
    // Asks the desktop again (unless a test set the flag) and returns the flag.
    bool refresh();
    // A fixed flag in place of the desktop's; nothing returns to the desktop's.
    void setOverride(std::optional<bool> on);

signals:
    void changed(bool on);

private:
    ReduceMotion() = default;
    void assign(bool on);

    std::optional<bool> value_{};
    std::optional<bool> override_{};
};

}  // namespace hoardwell
