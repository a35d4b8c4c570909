#include "App/Theme/ThemeBackdrop.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QCache>
#include <QSvgRenderer>
#include <cmath>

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

// The picture at the size it fills: its aspect ratio kept, at least as large as the rect in
// both directions. Rendered once per picture, size and scale; a window-sized picture is
// larger than the shared pixmap cache takes, so the backdrops keep their own.
QPixmap scaledPicture(const QString& path, QSize fill, qreal ratio) {
    static QCache<QString, QPixmap> rendered(64 * 1024);  // in KiB
    const QString key = QStringLiteral("%1:%2x%3@%4").arg(path).arg(fill.width()).arg(fill.height()).arg(ratio);
    if (const QPixmap* cached = rendered.object(key)) {
        return *cached;
    }
    QSvgRenderer renderer(path);
    const QSizeF natural = renderer.defaultSize();
    if (!renderer.isValid() || natural.isEmpty()) {
        return {};
    }
    const qreal scale = std::max(fill.width() / natural.width(), fill.height() / natural.height());
    const QSize size(static_cast<int>(std::ceil(natural.width() * scale * ratio)),
                     static_cast<int>(std::ceil(natural.height() * scale * ratio)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    rendered.insert(key, new QPixmap(pixmap), static_cast<qsizetype>(size.width()) * size.height() * 4 / 1024 + 1);
    return pixmap;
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
        const QPixmap picture = scaledPicture(path, rect.size(), ratio);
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

void ThemeBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect(), Theme::of(this), dimmed_);
}

}  // namespace hoardwell
