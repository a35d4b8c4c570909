#include "VarnelMotion/AnimatedNumber.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include "VarnelMotion/MotionTimeline.h"
#include "VarnelMotion/ReduceMotion.h"

namespace hoardwell {

AnimatedNumber::AnimatedNumber(double value, Format format, QWidget* parent)
    : QLabel(parent),
      value_(value),
      format_(std::move(format)),
      timeline_(new MotionTimeline(this)),
      fadeEffect_(new QGraphicsOpacityEffect(this)) {
    setTextFormat(Qt::PlainText);
    setGraphicsEffect(fadeEffect_);
    connect(timeline_, &MotionTimeline::progressed, this, [this] { present(); });
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, [this] { settle(); });
    present();
}

const Animation& AnimatedNumber::counting() {
    static const Animation animation = Animation::timingCurve({0.2, 0.8}, {0.2, 1.0}, 0.5);
    return animation;
}

void AnimatedNumber::setValue(double value) {
    if (value == value_) return;
    value_ = value;
    if (shown_) countTo(value_);
    present();
}

void AnimatedNumber::setElided(bool elided) {
    elided_ = elided;
    update();
}

double AnimatedNumber::displayedNumber() const {
    if (ReduceMotion::shared().isOn()) return value_;
    if (!shown_) return 0;
    return countFrom_ + (*shown_ - countFrom_) * timeline_->progress();
}

double AnimatedNumber::opacity() const {
    if (ReduceMotion::shared().isOn()) return 1;
    if (!shown_) return 0;
    return opacityFrom_ + (1 - opacityFrom_) * timeline_->progress();
}

void AnimatedNumber::showEvent(QShowEvent* event) {
    QLabel::showEvent(event);
    if (!shown_) {
        countTo(value_);
        present();
    }
}

void AnimatedNumber::paintEvent(QPaintEvent* event) {
    if (!elided_) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, static_cast<int>(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

void AnimatedNumber::countTo(double target) {
    // A new count starts from what is on screen, also halfway through the fade-in.
    countFrom_ = displayedNumber();
    opacityFrom_ = opacity();
    shown_ = target;
    if (ReduceMotion::shared().isOn()) {
        settle();
        return;
    }
    timeline_->run(counting());
}

void AnimatedNumber::settle() {
    timeline_->stop();
    if (shown_) {
        shown_ = value_;
        countFrom_ = value_;
        opacityFrom_ = 1;
    }
    present();
}

void AnimatedNumber::present() {
    setText(format_(displayedNumber()));
    // Announced only when the final value changes, not at every frame of a count.
    if (const QString name = format_(value_); name != accessibleName()) setAccessibleName(name);
    const double currentOpacity = opacity();
    fadeEffect_->setOpacity(currentOpacity);
    // A full-opacity effect still draws through an offscreen copy; leave it out then.
    fadeEffect_->setEnabled(currentOpacity < 1);
}

}  // namespace hoardwell
