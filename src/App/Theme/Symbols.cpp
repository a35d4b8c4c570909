/*
 * Draws named single-colour symbols from compiled-in drawings, tinted with one colour, as pixmaps
 * or as icons. symbolPixmap resolves the resource path and looks in the shared pixmap cache under
 * name, tint, size and ratio; on a miss it renders and stores the result. The icon engine keeps
 * only the name and tint. Every paint or pixmap request goes back through symbolPixmap at the
 * size, scale and mode tint asked for, so repeated requests are served from the cache.
 */
#include "App/Theme/Symbols.h"

#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>

#include "App/Theme/Resources.h"

namespace hoardwell {
namespace {

QString symbolPath(const QString& name) {
    // Resources have to be registered before the path is tested or read.
    ensureResources();
    return QStringLiteral(":/symbols/%1.svg").arg(name);
}

// Draws the symbol's shape at the size asked for, and then replaces every colour in it by the
// tint, keeping only its coverage: the drawings are single-colour masks.
QPixmap renderSymbol(const QString& path, const QColor& tint, int logicalSize, qreal devicePixelRatio) {
    // Symbols are square: a 16-point symbol at ratio 1.5 is 24 pixels on each side.
    const int side = static_cast<int>(std::lround(logicalSize * devicePixelRatio));
    if (side <= 0) {
        return {};
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return {};
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // A non-square drawing keeps its proportions inside the square instead of being stretched
        // over it.
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // SourceIn keeps each pixel's coverage from the drawing and takes its colour from the
        // tint, so antialiased edges stay soft in the new colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    // With the ratio set, the pixmap paints at logicalSize rather than at its pixel size.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

// An icon that draws its symbol afresh at whatever size and scale a view asks for. Disabled
// icons fade, and icons in a selected row take the selection's white text colour.
class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(QString name, QColor tint) : name_(std::move(name)), tint_(std::move(tint)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // The painter's device supplies the screen's ratio; without a device the symbol is drawn
        // at ratio 1.
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        const int side = std::min(rect.width(), rect.height());
        const QPixmap pixmap = scaledPixmap(QSize(side, side), mode, state, ratio);
        // The square is centred in a rectangle of another shape: in a 40x24 rectangle the 24-pixel
        // symbol starts 8 pixels in from the left.
        const QPoint origin(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
        painter->drawPixmap(origin, pixmap);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        // The state is ignored, so on and off draw alike.
        return symbolPixmap(name_, tintFor(mode), std::min(size.width(), size.height()), scale);
    }

    // Any requested size is answered with its largest square, for example 32x20 gives 20x20.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(name_, tint_); }
    QString key() const override { return QStringLiteral("hoardwell-symbol"); }
    QString iconName() override { return name_; }
    // symbolIcon builds this engine only for a name whose drawing exists.
    bool isNull() override { return false; }

private:
    QColor tintFor(QIcon::Mode mode) const {
        if (mode == QIcon::Disabled) {
            QColor faded = tint_;
            // A disabled symbol keeps its colour at 40 percent of its opacity, so an opaque tint
            // drops to alpha 0.4.
            faded.setAlphaF(tint_.alphaF() * 0.4f);
            return faded;
        }
        if (mode == QIcon::Selected) {
            return QColor(255, 255, 255);
        }
        return tint_;
    }

    QString name_;
    QColor tint_;
};

}  // namespace

QPixmap symbolPixmap(const QString& name, const QColor& tint, int logicalSize, qreal devicePixelRatio) {
    const QString path = symbolPath(name);
    if (!QFile::exists(path)) {
        return {};
    }
    // The tint is written in ARGB form so that tints differing only in alpha, such as full and
    // faded, get separate entries.
    const QString cacheKey = QStringLiteral("hoardwell-symbol:%1:%2:%3:%4")
                                 .arg(name, tint.name(QColor::HexArgb))
                                 .arg(logicalSize)
                                 .arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(cacheKey, &pixmap)) {
        return pixmap;
    }
    pixmap = renderSymbol(path, tint, logicalSize, devicePixelRatio);
    // A failed render is not cached, so the next call tries again.
    if (!pixmap.isNull()) {
        QPixmapCache::insert(cacheKey, pixmap);
    }
    return pixmap;
}

QIcon symbolIcon(const QString& name, const QColor& tint) {
    // Checked up front so that an unknown name gives a null icon rather than one that draws
    // nothing.
    if (!QFile::exists(symbolPath(name))) {
        return {};
    }
    return QIcon(new SymbolIconEngine(name, tint));
}

}  // namespace hoardwell
