#include "VarnelMotion/Reveal.h"

#include <QEvent>
#include <QTimer>

#include "VarnelMotion/Motion.h"
#include "VarnelMotion/ReduceMotion.h"

namespace hoardwell {

namespace {
constexpr double visibleShare = 0.3;

qint64 area(const QRegion& region) {
    qint64 total = 0;
    for (const QRect& rect : region) total += qint64{rect.width()} * rect.height();
    return total;
}
}  // namespace

Reveal::Reveal(int index, Content content, QWidget* parent)
    : QWidget(parent), delay_(Motion::stagger(index)), content_(std::move(content)) {
    connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, [this] { applyContent(); });
}

bool Reveal::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show && !applied_) applyContent();
    // Scrolling part of it into view repaints that part, so a paint is when to look.
    if (event->type() == QEvent::Paint && !revealed_ && !scheduled_) {
        const qint64 whole = qint64{width()} * height();
        if (whole > 0 && static_cast<double>(area(visibleRegion())) >= visibleShare * static_cast<double>(whole)) reveal();
    }
    return handled;
}

void Reveal::reveal() {
    scheduled_ = true;
    QTimer::singleShot(static_cast<int>(delay_ * 1000), this, [this] {
        revealed_ = true;
        Motion::Transaction transaction(Motion::smooth());
        applyContent();
    });
}

void Reveal::applyContent() {
    const bool form = revealed_ || ReduceMotion::shared().isOn();
    if (applied_ && appliedForm_ == form) return;
    applied_ = true;
    appliedForm_ = form;
    content_(form);
}

}  // namespace hoardwell
