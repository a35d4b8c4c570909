#include "App/Theme/ThemeBackdrop.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "App/Theme/BackdropPictures.h"

namespace hoardwell {
namespace {

constexpr qreal dimOpacity = 0.6;

// Reports the backdrop as an invisible element without a role, so screen readers skip it.
class HiddenAccessible : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QAccessible::State state() const override {
        QAccessible::State hidden = QAccessibleWidget::state();
        hidden.invisible = true;
        return hidden;
    }
};

QAccessibleInterface* backdropAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(ThemeBackdrop::staticMetaObject.className()) && object->isWidgetType()) {
        return new HiddenAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

ThemeBackdrop::ThemeBackdrop(bool dimmed, QWidget* parent) : QWidget(parent), dimmed_(dimmed) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(backdropAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ThemeBackdrop::setDimmed(bool dimmed) {
    if (dimmed_ != dimmed) {
        dimmed_ = dimmed;
        update();
    }
}

void ThemeBackdrop::paint(QPainter& painter, const QRect& rect, const Theme& theme, bool dimmed) {
    const QColor canvas = theme.canvas.color();
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, canvas);
    const QString path = theme.backdropPath();
    if (!path.isEmpty() && !rect.isEmpty()) {
        const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
        const QPixmap picture = BackdropPictures::picture(path, rect.size(), ratio);
        if (!picture.isNull()) {
            const QSizeF drawn = picture.deviceIndependentSize();
            // Centred across, the bottom edges together: the picture's foreground stays in view.
            const QPointF origin(rect.x() + (rect.width() - drawn.width()) / 2.0, rect.bottom() + 1 - drawn.height());
            painter.drawPixmap(origin, picture);
        }
    }
    if (dimmed) {
        painter.setOpacity(dimOpacity);
        painter.fillRect(rect, canvas);
    }
    painter.restore();
}

void ThemeBackdrop::showEvent(QShowEvent*) { prepareFirstPicture(); }

void ThemeBackdrop::resizeEvent(QResizeEvent*) { prepareFirstPicture(); }

void ThemeBackdrop::prepareFirstPicture() {
    // Once shown, the size is known well before the first frame is drawn: the picture renders
    // meanwhile on another thread. Later resizes paint at once, so they render as they paint.
    if (!painted_ && isVisible()) BackdropPictures::prepare(Theme::of(this).backdropPath(), size(), devicePixelRatioF());
}

void ThemeBackdrop::paintEvent(QPaintEvent*) {
    painted_ = true;
    QPainter painter(this);
    paint(painter, rect(), Theme::of(this), dimmed_);
}

}  // namespace hoardwell
