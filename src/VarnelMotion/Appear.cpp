#include "VarnelMotion/Appear.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "VarnelMotion/Motion.h"
#include "VarnelMotion/MotionTimeline.h"
#include "VarnelMotion/ReduceMotion.h"

namespace hoardwell {

namespace {
constexpr double riseDistance = 8;
}

Appear::Appear(double delay, QWidget* target) : QGraphicsEffect(target), delay_(delay), timeline_(new MotionTimeline(this)) {
    connect(timeline_, &MotionTimeline::progressed, this, [this] { update(); });
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, [this] { update(); });
    target->installEventFilter(this);
    target->setGraphicsEffect(this);
}

double Appear::opacity() const {
    if (!shown_) return 0;
    return std::clamp(timeline_->progress(), 0.0, 1.0);
}

double Appear::offset() const {
    if (!shown_) return ReduceMotion::shared().isOn() ? 0 : riseDistance;
    return offsetFrom_ * (1 - timeline_->progress());
}

void Appear::draw(QPainter* painter) {
    const double currentOpacity = opacity();
    const double currentOffset = offset();
    if (currentOpacity >= 1 && currentOffset == 0) {
        drawSource(painter);
        return;
    }
    QPoint origin;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin);
    painter->save();
    painter->setOpacity(currentOpacity);
    painter->drawPixmap(QPointF(origin) + QPointF(0, currentOffset), pixmap);
    painter->restore();
}

QRectF Appear::boundingRectFor(const QRectF& rect) const { return rect.adjusted(0, 0, 0, riseDistance); }

bool Appear::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && !shown_ && !scheduled_) {
        scheduled_ = true;
        // Which way it comes in follows the desktop's setting as it is when it starts.
        QTimer::singleShot(static_cast<int>(delay_ * 1000), this, [this] { show(); });
    }
    return QGraphicsEffect::eventFilter(watched, event);
}

void Appear::show() {
    offsetFrom_ = offset();
    shown_ = true;
    timeline_->run(ReduceMotion::shared().isOn() ? Motion::fade() : Motion::smooth());
}

void appear(QWidget* widget, int index) { new Appear(Motion::stagger(index), widget); }

}  // namespace hoardwell
