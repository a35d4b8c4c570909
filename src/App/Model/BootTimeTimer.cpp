#include "App/Model/BootTimeTimer.h"

#include <cmath>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace hoardwell {

BootTimeTimer::BootTimeTimer(QObject* parent) : QObject(parent) {
    fallback_.setSingleShot(true);
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, &BootTimeTimer::expired);
    descriptor_ = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (descriptor_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        uint64_t expirations = 0;
        if (read(descriptor_, &expirations, sizeof expirations) == sizeof expirations && active_) expired();
    });
}

BootTimeTimer::~BootTimeTimer() {
    notifier_.reset();
    if (descriptor_ >= 0) close(descriptor_);
}

void BootTimeTimer::start(double seconds) {
    active_ = true;
    const double wait = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    if (descriptor_ < 0) {
        fallback_.start(static_cast<int>(std::llround(wait * 1000)));
        return;
    }
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(wait);
    when.it_value.tv_nsec = static_cast<long>((wait - std::floor(wait)) * 1e9);
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;  // zero would disarm
    timerfd_settime(descriptor_, 0, &when, nullptr);
}

void BootTimeTimer::stop() {
    active_ = false;
    fallback_.stop();
    if (descriptor_ < 0) return;
    itimerspec disarm{};
    timerfd_settime(descriptor_, 0, &disarm, nullptr);
}

void BootTimeTimer::expired() {
    active_ = false;
    emit timeout();
}

}  // namespace hoardwell

#include "moc_BootTimeTimer.cpp"
