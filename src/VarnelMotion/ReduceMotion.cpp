#include "VarnelMotion/ReduceMotion.h"

#include <QCoreApplication>
#include <QThread>

namespace hoardwell {

ReduceMotion& ReduceMotion::shared() {
    static ReduceMotion* instance = new ReduceMotion;
    return *instance;
}

ReduceMotion::ReduceMotion() {
    // It lives on the application's thread, which watches the setting; the setting is
    // released with the program, also where the program never runs its event loop.
    if (auto* application = QCoreApplication::instance()) {
        moveToThread(application->thread());
        connect(application, &QCoreApplication::aboutToQuit, this, &ReduceMotion::stop);
        qAddPostRoutine([] { shared().stop(); });
    }
}

bool ReduceMotion::isOn() {
    if (override_) return *override_;
    if (!watching_) watch();
    return desktop_;
}

void ReduceMotion::setOverride(std::optional<bool> on) {
    const bool before = override_.value_or(desktop_);
    override_ = on;
    if (!override_ && !watching_) watch();
    const bool after = override_.value_or(desktop_);
    if (after != before) emit changed(after);
}

// GSettings, and the settings backend it starts, deliver their notices through the main
// context of the thread that opens them, and of Qt's threads only the application's runs the
// process's main context: the setting is opened there, at the first call it makes.
void ReduceMotion::watch() {
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && application->thread() != QThread::currentThread()) return;
    watching_ = true;
    if (!stopped_) animations_ = DesktopAnimations::open([this](bool enabled) { setDesktop(!enabled); });
    desktop_ = animations_ && !animations_->enabled();
}

void ReduceMotion::setDesktop(bool on) {
    const bool before = override_.value_or(desktop_);
    desktop_ = on;
    const bool after = override_.value_or(desktop_);
    if (after != before) emit changed(after);
}

void ReduceMotion::stop() {
    stopped_ = true;
    animations_.reset();
}

}  // namespace hoardwell
