/*
 * Renders a scalable drawing into a transparent, antialiased image whose pixel size comes from the
 * drawing's natural size, either fitted inside a box or filling it. One helper does the rendering,
 * and each public function passes in its rule for the pixel size. The image is tagged with the
 * device pixel ratio so that it paints at the logical size.
 */
#include "App/Theme/ScaledPictures.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace hoardwell {
namespace {

// The drawing stretched over an image of `pixels`, whose size the caller derives from the
// drawing's own size.
template <typename PixelSize>
QImage rendered(const QString& path, qreal ratio, PixelSize pixelSize) {
    QSvgRenderer renderer(path);
    const QSizeF natural = renderer.defaultSize();
    // An unreadable drawing, or one with no natural size to scale from, gives a null image.
    if (!renderer.isValid() || natural.isEmpty()) return {};
    const QSize pixels = pixelSize(natural);
    // An empty pixel size, as from an empty box, also gives a null image.
    if (pixels.isEmpty()) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

QImage fittedPicture(const QString& path, QSize box, qreal ratio) {
    return rendered(path, ratio, [&](QSizeF natural) {
        // Example: a 300x150 drawing in a 64x64 box fits at 64x32, which is 128x64 pixels at ratio
        // 2.
        const QSize fitted = natural.toSize().scaled(box, Qt::KeepAspectRatio);
        return QSize(static_cast<int>(std::lround(fitted.width() * ratio)),
                     static_cast<int>(std::lround(fitted.height() * ratio)));
    });
}

QImage filledPicture(const QString& path, QSize fill, qreal ratio) {
    return rendered(path, ratio, [&](QSizeF natural) {
        // The larger of the two scales covers both directions: a 1000x500 drawing filling 800x800
        // takes scale 1.6 and becomes 1600x800, or 3200x1600 at ratio 2. ceil keeps it from
        // falling a pixel short.
        const qreal scale = std::max(fill.width() / natural.width(), fill.height() / natural.height());
        return QSize(static_cast<int>(std::ceil(natural.width() * scale * ratio)),
                     static_cast<int>(std::ceil(natural.height() * scale * ratio)));
    });
}

}  // namespace hoardwell
