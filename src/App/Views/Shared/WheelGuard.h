#pragma once

#include <QObject>

class QWidget;

namespace hoardwell {

// Keeps a control that changes a setting or an override (a picker, a date box) from ever
// taking the wheel, focused or not: the wheel scrolls the panel around it instead, so
// scrolling past the control never changes it. A control keeps its focus after a click and
// a choice, so a guard that let a focused control take the wheel let the next scroll change
// it. The keyboard and a click-and-choose still reach the control.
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
