#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

namespace hoardwell {

// A single-shot timer on the boot-time clock, which keeps counting while the computer
// sleeps (Qt's timers stop with the monotonic clock). Main thread only.
class BootTimeTimer : public QObject {
    Q_OBJECT
public:
    explicit BootTimeTimer(QObject* parent = nullptr);
    ~BootTimeTimer() override;

    void start(double seconds);
    void stop();
    bool isActive() const { return active_; }

signals:
    void timeout();

private:
    void expired();

    int descriptor_ = -1;
    bool active_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer fallback_;  // used only when the kernel gives no boot-time timer
};

}  // namespace hoardwell
