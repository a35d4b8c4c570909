#include "App/Views/Shared/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

namespace hoardwell {

namespace {

QAbstractScrollArea* panelAround(const QWidget* control) {
    for (QWidget* widget = control->parentWidget(); widget; widget = widget->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area;
    return nullptr;
}

}  // namespace

void WheelGuard::install(QWidget* control) { new WheelGuard(control); }

WheelGuard::WheelGuard(QWidget* control) : QObject(control), control_(control) {
    control->setFocusPolicy(Qt::StrongFocus);
    // Its inner parts too: a date box's text field takes the wheel before the box sees it.
    control->installEventFilter(this);
    for (QWidget* part : control->findChildren<QWidget*>()) part->installEventFilter(this);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (QAbstractScrollArea* panel = panelAround(control_)) {
        QWidget* viewport = panel->viewport();
        const QPointF position = viewport->mapFromGlobal(wheel->globalPosition());
        QWheelEvent forwarded(position, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                              wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        QApplication::sendEvent(viewport, &forwarded);
    }
    return true;
}

}  // namespace hoardwell
