#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace hoardwell {

// A symbol drawn from resources/symbols/<name>.svg ("cursorarrow.click"), tinted with one
// colour. Empty pixmap for an unknown name.
QPixmap symbolPixmap(const QString& name, const QColor& tint, int logicalSize, qreal devicePixelRatio = 1.0);
// The same as an icon that draws at any size: faded when disabled, white in a selected row.
// A null icon for an unknown name.
QIcon symbolIcon(const QString& name, const QColor& tint);

}  // namespace hoardwell
