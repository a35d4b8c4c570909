#pragma once

#include <QLabel>
#include <functional>
#include <optional>

#include "VarnelMotion/Animation.h"

class QGraphicsOpacityEffect;

namespace hoardwell {

class MotionTimeline;

// A number that counts to its value: invisible and 0 until it first comes on screen,
// then counting up from 0; later values count from the number on screen. Its accessible
// name is always the final value's text. Under reduce motion it shows the value at once.
class AnimatedNumber : public QLabel {
    Q_OBJECT

public:
    using Format = std::function<QString(double)>;

    AnimatedNumber(double value, Format format, QWidget* parent = nullptr);

    // Half a second along the Bézier curve (0.2, 0.8), (0.2, 1.0).
    static const Animation& counting();

    double value() const { return value_; }
    void setValue(double value);
    // A number wider than its place ends in "…" instead of being cut off.
    void setElided(bool elided);

    // The number on screen now.
    double displayedNumber() const;
    double opacity() const;
    // The clock of the count; tests step it with setCurrentTime.
    MotionTimeline* countingTimeline() const { return timeline_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void countTo(double target);
    // Ends a count at once at the value (reduce motion).
    void settle();
    void present();

    double value_;
    Format format_;
    std::optional<double> shown_{};
    double countFrom_ = 0;
    double opacityFrom_ = 0;
    bool elided_ = false;
    MotionTimeline* timeline_;
    QGraphicsOpacityEffect* fadeEffect_;
};

}  // namespace hoardwell
