#include "App/Views/MenuBar/TrayIconImage.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "App/Theme/Theme.h"

namespace hoardwell {

namespace {
constexpr int iconHeight = 22;
constexpr int spacing = 4;
}  // namespace

QIcon trayIconImage(const Theme& theme, const QString& gold) {
    const QIcon symbol = theme.menuBarIcon();
    if (gold.isEmpty()) return symbol;

    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int width = iconHeight + spacing + metrics.horizontalAdvance(gold) + 2;
    const qreal ratio = 2.0;
    QPixmap image(QSize(width, iconHeight) * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    symbol.paint(&painter, QRect(0, 0, iconHeight, iconHeight));
    painter.setFont(font);
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    painter.drawText(QRect(iconHeight + spacing, 0, width - iconHeight - spacing, iconHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, gold);
    painter.end();
    return QIcon(image);
}

}  // namespace hoardwell
