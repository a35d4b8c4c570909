#include "VarnelMotion/MotionTimeline.h"

#include <cmath>

namespace hoardwell {

MotionTimeline::MotionTimeline(QObject* parent) : QVariantAnimation(parent) {
    setStartValue(0.0);
    setEndValue(1.0);
}

void MotionTimeline::run(const Animation& curve) {
    stop();
    curve_ = curve;
    setDuration(static_cast<int>(std::ceil(curve.duration() * 1000)));
    setCurrentTime(0);
    emit progressed(progress());
    start();
}

double MotionTimeline::progress() const { return curve_.progress(currentTime() / 1000.0); }

void MotionTimeline::updateCurrentValue(const QVariant&) { emit progressed(progress()); }

}  // namespace hoardwell
