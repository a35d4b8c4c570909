#include "App/Views/MenuBar/TrayIconImage.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "App/Theme/Theme.h"

namespace hoardwell {

namespace {
constexpr int side = 64;
constexpr int symbolSide = 36;
constexpr int bandTop = 38;
}  // namespace

QIcon trayIconImage(const Theme& theme, const QString& gold) {
    const QIcon symbol = theme.menuBarIcon();
    if (gold.isEmpty()) return symbol;

    QPixmap image(side, side);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    symbol.paint(&painter, QRect((side - symbolSide) / 2, 0, symbolSide, symbolSide));

    // The largest bold type that fits the band's width, on a dark pill that reads on any panel.
    QFont font = QApplication::font();
    font.setBold(true);
    int pixels = side - bandTop - 4;
    for (font.setPixelSize(pixels); pixels > 8 && QFontMetrics(font).horizontalAdvance(gold) > side - 6;) {
        font.setPixelSize(--pixels);
    }
    const QRect band(0, bandTop, side, side - bandTop);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(band).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter.fillPath(pill, QColor(0, 0, 0, 190));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter, gold);
    painter.end();
    return QIcon(image);
}

}  // namespace hoardwell
