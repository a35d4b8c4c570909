/*
 * Renders a scalable drawing into a transparent image that fits inside a box, scaled by a device
 * pixel ratio.
 */
#include "App/Theme/FittedPicture.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace hoardwell {

QImage fittedPicture(const QString& path, QSize box, qreal ratio) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid() || box.isEmpty()) return {};
    // The aspect ratio is kept: a 100x50 drawing in a 40x40 box becomes 40x20, which is 80x40
    // pixels at ratio 2.
    QSize size = renderer.defaultSize().scaled(box, Qt::KeepAspectRatio);
    size = QSize(static_cast<int>(std::lround(size.width() * ratio)), static_cast<int>(std::lround(size.height() * ratio)));
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), size));
    }
    // Tagged with the ratio, the image paints at the box's logical size rather than its pixel
    // size.
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace hoardwell
