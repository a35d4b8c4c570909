#include "VarnelMotion/ReduceMotion.h"

#include <QCoreApplication>
#include <QThread>
#include <future>

namespace hoardwell {

namespace {

// Never released: a start that quits before its first call must not wait for it.
std::future<std::unique_ptr<DesktopAnimations>>* prepared = nullptr;

}  // namespace

void ReduceMotion::prepare() {
    if (prepared) return;
    prepared = new std::future<std::unique_ptr<DesktopAnimations>>(std::async(std::launch::async, [] {
        auto animations = DesktopAnimations::open();
        if (animations) animations->enabled();
        return animations;
    }));
}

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
// context that was the opening thread's default, and of Qt's threads only the application's
// runs the process's main context: the setting is opened where that is the default, on the
// preparing thread or here at the first call, and followed from here.
void ReduceMotion::watch() {
    const QCoreApplication* application = QCoreApplication::instance();
    if (application && application->thread() != QThread::currentThread()) return;
    watching_ = true;
    if (!stopped_) {
        animations_ = prepared && prepared->valid() ? prepared->get() : DesktopAnimations::open();
        if (animations_) animations_->follow([this](bool enabled) { setDesktop(!enabled); });
    }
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
