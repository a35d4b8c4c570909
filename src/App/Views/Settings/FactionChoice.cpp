#include "App/Views/Settings/FactionChoice.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include "App/Theme/Theme.h"

namespace hoardwell {

namespace {
constexpr int emblemSize = 64;
constexpr int verticalPadding = 12;
constexpr int spacing = 8;
constexpr qreal cornerRadius = 10;
}  // namespace

FactionChoice::FactionChoice(Faction faction, QWidget* parent) : QAbstractButton(parent), faction_(faction) {
    const auto name = QString::fromUtf8(displayName(faction).data(), qsizetype(displayName(faction).size()));
    setText(name);
    setAccessibleName(name);
    setObjectName(QStringLiteral("settings.theme.") + QString::fromUtf8(rawValue(faction).data()));
    setCursor(Qt::PointingHandCursor);
    // Checked is how assistive tools read the selected trait.
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FactionChoice::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    setChecked(selected);
    update();
}

QSize FactionChoice::sizeHint() const {
    QFont headline = font();
    headline.setBold(true);
    const int textHeight = QFontMetrics(headline).height();
    return {160, verticalPadding * 2 + emblemSize + spacing + textHeight};
}

void FactionChoice::paintEvent(QPaintEvent*) {
    const Theme& palette = Theme::forFaction(faction_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal borderWidth = selected_ ? 2.0 : 1.0;
    const QRectF tile = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(tile, cornerRadius, cornerRadius);
    if (selected_) {
        QColor fill = palette.control.color();
        fill.setAlphaF(0.14f);
        painter.fillPath(shape, fill);
    }
    painter.setPen(QPen(selected_ ? palette.control.color() : palette.rule.color(), borderWidth));
    painter.drawPath(shape);

    QFont headline = font();
    headline.setBold(true);
    const int textHeight = QFontMetrics(headline).height();
    const int contentHeight = emblemSize + spacing + textHeight;
    const int top = (height() - contentHeight) / 2;
    const QRect emblemFrame((width() - emblemSize) / 2, top, emblemSize, emblemSize);
    QSvgRenderer emblem(palette.emblemPath());
    if (emblem.isValid()) {
        QSizeF size = emblem.defaultSize();
        size.scale(emblemFrame.size(), Qt::KeepAspectRatio);
        const QRectF target(emblemFrame.center().x() - size.width() / 2 + 0.5,
                            emblemFrame.center().y() - size.height() / 2 + 0.5, size.width(), size.height());
        emblem.render(&painter, target);
    }

    painter.setFont(headline);
    painter.setPen(selected_ ? palette.accent.color() : palette.ink.color());
    painter.drawText(QRect(0, emblemFrame.bottom() + 1 + spacing, width(), textHeight), Qt::AlignCenter, text());
}

}  // namespace hoardwell
