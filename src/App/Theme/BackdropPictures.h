#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace hoardwell::BackdropPictures {

// The picture at `path` at the size that fills `fill`: its aspect ratio kept, at least as
// large as `fill` in both directions, at device pixel ratio `ratio`. Rendered once per
// picture, size and ratio; a null pixmap when the picture cannot be read. Main thread only.
QPixmap picture(const QString& path, QSize fill, qreal ratio);

// Starts rendering that picture on a worker thread, so the first paint at that size finds it
// ready instead of rendering it while the window waits. Only the latest preparation is kept.
// Main thread only.
void prepare(const QString& path, QSize fill, qreal ratio);

}  // namespace hoardwell::BackdropPictures
