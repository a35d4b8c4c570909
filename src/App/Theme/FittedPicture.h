#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace hoardwell {

// The drawing at `path` rendered as large as fits in `box` with its aspect ratio kept, at
// device pixel ratio `ratio`. A null image when the drawing cannot be read or the box is
// empty. Safe on any thread.
QImage fittedPicture(const QString& path, QSize box, qreal ratio = 1.0);

}  // namespace hoardwell
