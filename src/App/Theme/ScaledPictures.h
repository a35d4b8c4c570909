#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace hoardwell {

// The drawing at `path` rendered with its aspect ratio kept, at device pixel ratio `ratio`.
// A null image when the drawing cannot be read or the box is empty. Safe on any thread.

// As large as fits in `box`.
QImage fittedPicture(const QString& path, QSize box, qreal ratio = 1.0);
// At least as large as `fill` in both directions.
QImage filledPicture(const QString& path, QSize fill, qreal ratio = 1.0);

}  // namespace hoardwell
