#pragma once

#include <QGraphicsEffect>

namespace hoardwell {

class MotionTimeline;

// Fades a widget in the first time it comes on screen, after a delay, rising 8 pixels
// into place unless reduce motion is on (then it only fades). It never hides again.
class Appear : public QGraphicsEffect {
    Q_OBJECT

public:
    Appear(double delay, QWidget* target);

    bool isShown() const { return shown_; }
    double opacity() const;
    // How far below its place the widget is drawn, in pixels.
    double offset() const;
    MotionTimeline* timeline() const { return timeline_; }

protected:
    void draw(QPainter* painter) override;
    QRectF boundingRectFor(const QRectF& rect) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();

    double delay_;
    bool shown_ = false;
    bool scheduled_ = false;
    double offsetFrom_ = 0;
    MotionTimeline* timeline_;
};

// Attaches Appear to the widget with the delay of its position in a sequence.
void appear(QWidget* widget, int index);

}  // namespace hoardwell
