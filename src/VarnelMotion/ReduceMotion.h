#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "VarnelMotion/DesktopAnimations.h"

namespace hoardwell {

// The desktop's reduce-motion setting: on when GNOME's org.gnome.desktop.interface
// enable-animations is false, off where no installed schema holds it. The first call on the
// application's thread that needs it reads it in this process and from then on follows its
// switches, which that thread's event loop delivers; so each call answers the desktop's
// latest word at once and asks nothing. A call from another thread before that answers off.
// `changed` reports a switch. Tests fix the flag instead.
class ReduceMotion : public QObject {
    Q_OBJECT

public:
    static ReduceMotion& shared();
    // Opens the desktop's setting on a thread of its own, for the first call to find it read
    // instead of loading GIO on the application's thread. Once, early, before any call.
    static void prepare();

    // The flag now.
    bool isOn();
    // A fixed flag in place of the desktop's; nothing returns to the desktop's.
    void setOverride(std::optional<bool> on);

signals:
    void changed(bool on);

private:
    ReduceMotion();
    void watch();
    void setDesktop(bool on);
    void stop();

    std::optional<bool> override_{};
    bool desktop_ = false;
    bool watching_ = false;
    bool stopped_ = false;
    std::unique_ptr<DesktopAnimations> animations_;
};

}  // namespace hoardwell
