#include "App/Model/PriceLoop.h"

#include <QPointer>

namespace hoardwell {

PriceLoop::PriceLoop(double periodSeconds, Refresh refresh, QObject* parent)
    : QObject(parent), period_(periodSeconds), refresh_(std::move(refresh)) {
    connect(&timer_, &BootTimeTimer::timeout, this, &PriceLoop::refreshNow);
    wait();
}

void PriceLoop::cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    if (timer_.isActive()) {
        timer_.stop();
        refreshNow();
    }
}

void PriceLoop::wait() {
    if (cancelled_) {
        deleteLater();
        return;
    }
    timer_.start(period_);
}

void PriceLoop::refreshNow() {
    refresh_([loop = QPointer<PriceLoop>(this)] {
        if (loop) loop->wait();
    });
}

}  // namespace hoardwell

#include "moc_PriceLoop.cpp"
