#include "App/Views/Shared/RoundedPanel.h"

#include <QPainter>
#include <QPainterPath>

namespace hoardwell {

RoundedPanel::RoundedPanel(ColorRole fill, qreal opacity, qreal radius, QWidget* parent)
    : QWidget(parent), fill_(fill), opacity_(opacity), radius_(radius) {}

void RoundedPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = (Theme::of(this).*fill_).color();
    color.setAlphaF(opacity_);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    painter.fillPath(path, color);
}

}  // namespace hoardwell
