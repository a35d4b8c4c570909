#pragma once

#include <QObject>

class QWidget;

namespace hoardwell {

// Keeps a control that changes a setting or an override (a picker, a date box) from taking
// wheel events while it has no focus: such a wheel scrolls the panel around it instead, so
// scrolling past the control never changes it. Focus comes from a click or the keyboard only.
class WheelGuard : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* control);

private:
    explicit WheelGuard(QWidget* control);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* control_;
};

}  // namespace hoardwell
