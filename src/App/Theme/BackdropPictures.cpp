/*
 * Renders window-filling backdrop pictures and keeps them in a private, cost-limited cache keyed
 * by path, size and ratio. prepare() can start one render on a worker ahead of time. picture()
 * looks in the cache first, then takes that pending render when its key matches, waiting for it if
 * it is still running. Otherwise it renders on the calling thread.
 */
#include "App/Theme/BackdropPictures.h"

#include <QCache>
#include <QFuture>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

#include "App/Theme/ScaledPictures.h"

namespace hoardwell::BackdropPictures {

namespace {

QString keyOf(const QString& path, QSize fill, qreal ratio) {
    // Example: size 1200x800 at ratio 2 gives the key "<path>:1200x800@2".
    return QStringLiteral("%1:%2x%3@%4").arg(path).arg(fill.width()).arg(fill.height()).arg(ratio);
}

// A window-sized picture is larger than the shared pixmap cache takes, so the backdrops
// keep their own.
QCache<QString, QPixmap>& rendered() {
    // With each entry costing its pixel bytes in KiB, this total allows about 64 MiB of pictures.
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
        // result() blocks until the worker is done; clearing the slot afterwards stops it holding
        // a second copy of the image.
        image = prepared.image.result();
        prepared = {};
    } else {
        image = filledPicture(path, fill, ratio);
    }
    if (image.isNull()) return {};
    // Four bytes per pixel, in KiB, plus one so no entry costs zero: 1920x1080 costs
    // 1920*1080*4/1024+1 = 8101.
    const qsizetype cost = static_cast<qsizetype>(image.width()) * image.height() * 4 / 1024 + 1;
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    // The cache owns the copy it is given; one that costs more than the whole cache is dropped at
    // once, and the returned pixmap still stands.
    rendered().insert(key, new QPixmap(pixmap), cost);
    return pixmap;
}

void prepare(const QString& path, QSize fill, qreal ratio) {
    if (path.isEmpty() || fill.isEmpty()) return;
    QString key = keyOf(path, fill, ratio);
    // Nothing to start when the picture is already rendered or already on its way.
    if (rendered().contains(key) || preparation().key == key) return;
    // A preparation this replaces keeps running, but its result is never read.
    preparation() = {std::move(key), QtConcurrent::run([path, fill, ratio] { return filledPicture(path, fill, ratio); })};
}

}  // namespace hoardwell::BackdropPictures
