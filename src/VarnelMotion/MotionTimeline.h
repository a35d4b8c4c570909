#pragma once

#include <QVariantAnimation>

#include "VarnelMotion/Animation.h"

namespace hoardwell {

// Plays one animation curve in real time and reports how far along it is. Its time can
// also be set by hand (setCurrentTime, in milliseconds), which tests use to step it.
class MotionTimeline : public QVariantAnimation {
    Q_OBJECT

public:
    explicit MotionTimeline(QObject* parent = nullptr);

    // Starts the curve from its beginning, replacing a run in progress.
    void run(const Animation& curve);
    // The curve's share of the way at the current time: 0 before, 1 after.
    double progress() const;

signals:
    void progressed(double progress);

protected:
    void updateCurrentValue(const QVariant& value) override;

private:
    Animation curve_ = Animation::easeInOut(0);
};

}  // namespace hoardwell
