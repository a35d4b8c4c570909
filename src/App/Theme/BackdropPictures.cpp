#include "App/Theme/BackdropPictures.h"

#include <QCache>
#include <QFuture>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace hoardwell::BackdropPictures {

namespace {

QString keyOf(const QString& path, QSize fill, qreal ratio) {
    return QStringLiteral("%1:%2x%3@%4").arg(path).arg(fill.width()).arg(fill.height()).arg(ratio);
}

// Safe on any thread: the renderer and the image belong to this call alone.
QImage render(const QString& path, QSize fill, qreal ratio) {
    QSvgRenderer renderer(path);
    const QSizeF natural = renderer.defaultSize();
    if (!renderer.isValid() || natural.isEmpty()) return {};
    const qreal scale = std::max(fill.width() / natural.width(), fill.height() / natural.height());
    const QSize size(static_cast<int>(std::ceil(natural.width() * scale * ratio)),
                     static_cast<int>(std::ceil(natural.height() * scale * ratio)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// A window-sized picture is larger than the shared pixmap cache takes, so the backdrops
// keep their own.
QCache<QString, QPixmap>& rendered() {
    static QCache<QString, QPixmap> cache(64 * 1024);  // in KiB
    return cache;
}

struct Preparation {
    QString key;
    QFuture<QImage> image;
};

Preparation& preparation() {
    static Preparation latest;
    return latest;
}

}  // namespace

QPixmap picture(const QString& path, QSize fill, qreal ratio) {
    const QString key = keyOf(path, fill, ratio);
    if (const QPixmap* cached = rendered().object(key)) return *cached;
    QImage image;
    if (Preparation& prepared = preparation(); prepared.key == key) {
        image = prepared.image.result();
        prepared = {};
    } else {
        image = render(path, fill, ratio);
    }
    if (image.isNull()) return {};
    const qsizetype cost = static_cast<qsizetype>(image.width()) * image.height() * 4 / 1024 + 1;
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(ratio);
    rendered().insert(key, new QPixmap(pixmap), cost);
    return pixmap;
}

void prepare(const QString& path, QSize fill, qreal ratio) {
    if (path.isEmpty() || fill.isEmpty()) return;
    QString key = keyOf(path, fill, ratio);
    if (rendered().contains(key) || preparation().key == key) return;
    preparation() = {std::move(key), QtConcurrent::run([path, fill, ratio] { return render(path, fill, ratio); })};
}

}  // namespace hoardwell::BackdropPictures
