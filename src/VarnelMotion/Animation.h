#pragma once

#include <QPointF>

namespace hoardwell {

// An animation curve: how far a change has come (0 at its start, 1 when done) after a
// number of seconds.
class Animation {
public:
    // A spring with its undamped period in seconds and its damping ratio (1 settles
    // without overshoot, below 1 overshoots).
    static Animation spring(double response, double dampingFraction, double blendDuration = 0);
    static Animation easeInOut(double duration);
    // A cubic Bézier timing curve from (0, 0) to (1, 1) with two control points.
    static Animation timingCurve(QPointF control1, QPointF control2, double duration);

    enum class Kind { spring, timingCurve };
    Kind kind() const { return kind_; }
    double response() const { return response_; }
    double dampingFraction() const { return dampingFraction_; }
    double blendDuration() const { return blendDuration_; }
    QPointF control1() const { return control1_; }
    QPointF control2() const { return control2_; }

    // Seconds until the change is done; a spring counts as done once it stays within
    // 0.1 % of its target.
    double duration() const { return duration_; }
    // The share of the way after `elapsed` seconds: 0 before the start, exactly 1 from
    // duration() on (a spring may pass 1 on the way; a curve of no duration is done at once).
    double progress(double elapsed) const;

    friend bool operator==(const Animation&, const Animation&) = default;

private:
    Animation() = default;
    double springPosition(double elapsed) const;
    double bezierProgress(double fraction) const;

    Kind kind_ = Kind::timingCurve;
    double response_ = 0;
    double dampingFraction_ = 0;
    double blendDuration_ = 0;
    QPointF control1_{};
    QPointF control2_{};
    double duration_ = 0;
};

}  // namespace hoardwell
