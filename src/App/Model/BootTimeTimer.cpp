#include "App/Model/BootTimeTimer.h"

#include <cmath>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace hoardwell {

namespace {

// Arms the timer to fire once after the given time; zero disarms it. The value's type is
// deduced from the setter, the kernel's own.
template <typename TimerValue>
void setTimer(int (*settime)(int, int, const TimerValue*, TimerValue*), int descriptor, time_t seconds,
              long nanoseconds) {
    TimerValue value{};
    value.it_value.tv_sec = seconds;
    value.it_value.tv_nsec = nanoseconds;
    settime(descriptor, 0, &value, nullptr);
}

}  // namespace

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
    const auto wholeSeconds = static_cast<time_t>(wait);
    auto nanoseconds = static_cast<long>((wait - std::floor(wait)) * 1e9);
    if (wholeSeconds == 0 && nanoseconds == 0) nanoseconds = 1;  // zero would disarm
    setTimer(timerfd_settime, descriptor_, wholeSeconds, nanoseconds);
}

void BootTimeTimer::stop() {
    active_ = false;
    fallback_.stop();
    if (descriptor_ < 0) return;
    setTimer(timerfd_settime, descriptor_, 0, 0);
}

void BootTimeTimer::expired() {
    active_ = false;
    emit timeout();
}

}  // namespace hoardwell

#include "moc_BootTimeTimer.cpp"
