#include "VarnelMotion/Animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hoardwell {

namespace {

constexpr double settleTolerance = 0.001;

// One coordinate of a cubic Bézier from 0 to 1 with control coordinates a and b.
double bezier(double a, double b, double s) {
    const double r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
}

double bezierSlope(double a, double b, double s) {
    const double r = 1 - s;
    return 3 * r * r * a + 6 * r * s * (b - a) + 3 * s * s * (1 - b);
}

}  // namespace

Animation Animation::spring(double response, double dampingFraction, double blendDuration) {
    Animation animation;
    animation.kind_ = Kind::spring;
    animation.response_ = std::max(response, 0.001);
    animation.dampingFraction_ = std::max(dampingFraction, 0.01);
    animation.blendDuration_ = blendDuration;
    // The last moment the spring is farther than the tolerance from its target, found in
    // steps of 0.1 ms; the envelope bounds how far to look.
    const double omega = 2 * std::numbers::pi / animation.response_;
    const double zeta = animation.dampingFraction_;
    const double decay = zeta < 1 ? zeta * omega : omega * (zeta - std::sqrt(zeta * zeta - 1));
    const double horizon = std::log(1 / settleTolerance) / decay * 3 + 1;
    double lastOutside = 0;
    for (double t = 0; t < horizon; t += 0.0001)
        if (std::fabs(1 - animation.springPosition(t)) > settleTolerance) lastOutside = t;
    animation.duration_ = lastOutside + 0.0001;
    return animation;
}

Animation Animation::easeInOut(double duration) { return timingCurve({0.42, 0}, {0.58, 1}, duration); }

Animation Animation::timingCurve(QPointF control1, QPointF control2, double duration) {
    Animation animation;
    animation.kind_ = Kind::timingCurve;
    animation.control1_ = control1;
    animation.control2_ = control2;
    animation.duration_ = std::max(duration, 0.0);
    return animation;
}

double Animation::progress(double elapsed) const {
    if (elapsed >= duration_) return 1;
    if (!(elapsed > 0)) return 0;
    if (kind_ == Kind::spring) return springPosition(elapsed);
    return bezierProgress(elapsed / duration_);
}

double Animation::springPosition(double t) const {
    const double omega = 2 * std::numbers::pi / response_;
    const double zeta = dampingFraction_;
    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * omega * t) * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
    }
    if (zeta == 1) return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double root = omega * std::sqrt(zeta * zeta - 1);
    const double slow = -zeta * omega + root;
    const double fast = -zeta * omega - root;
    return 1 - (fast * std::exp(slow * t) - slow * std::exp(fast * t)) / (fast - slow);
}

double Animation::bezierProgress(double fraction) const {
    const double x1 = control1_.x(), y1 = control1_.y(), x2 = control2_.x(), y2 = control2_.y();
    // The curve parameter whose x is the time fraction: Newton steps, then halving when
    // the slope is too flat to trust.
    double s = fraction;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(x1, x2, s) - fraction;
        if (std::fabs(error) < 1e-9) return bezier(y1, y2, s);
        const double slope = bezierSlope(x1, x2, s);
        if (std::fabs(slope) < 1e-6) break;
        s = std::clamp(s - error / slope, 0.0, 1.0);
    }
    double low = 0, high = 1;
    s = fraction;
    for (int i = 0; i < 60; ++i) {
        if (bezier(x1, x2, s) < fraction) low = s;
        else high = s;
        s = (low + high) / 2;
    }
    return bezier(y1, y2, s);
}

}  // namespace hoardwell
