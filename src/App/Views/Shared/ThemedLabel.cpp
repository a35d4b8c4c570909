#include "App/Views/Shared/ThemedLabel.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace hoardwell {

QFont styledFont(const QFont& base, TextStyle style, QFont::Weight weight) {
    QFont font = base;
    switch (style) {
    case TextStyle::body: font.setPixelSize(13); break;
    case TextStyle::callout: font.setPixelSize(12); break;
    case TextStyle::title3: font.setPixelSize(16); break;
    case TextStyle::title2: font.setPixelSize(19); break;
    }
    font.setWeight(weight);
    return font;
}

ThemedLabel::ThemedLabel(ColorRole role, QWidget* parent) : QLabel(parent), role_(role) {
    setTextFormat(Qt::PlainText);
    restyle();
}

ThemedLabel::ThemedLabel(const QString& text, ColorRole role, QWidget* parent) : ThemedLabel(role, parent) {
    setText(text);
}

void ThemedLabel::setRole(ColorRole role) {
    role_ = role;
    restyle();
}

void ThemedLabel::setTextStyle(TextStyle style, QFont::Weight weight) { setFont(styledFont(font(), style, weight)); }

void ThemedLabel::setElided(bool elided) {
    elided_ = elided;
    setWordWrap(false);
    updateGeometry();
}

QSize ThemedLabel::minimumSizeHint() const {
    QSize hint = QLabel::minimumSizeHint();
    if (elided_) hint.setWidth(std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("MMM…"))));
    return hint;
}

QSize ThemedLabel::sizeHint() const {
    QSize hint = QLabel::sizeHint();
    if (elided_) hint.setWidth(std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("MMM…"))));
    return hint;
}

void ThemedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) restyle();
    QLabel::changeEvent(event);
}

void ThemedLabel::paintEvent(QPaintEvent* event) {
    if (!elided_) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area, static_cast<int>(alignment()),
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

void ThemedLabel::restyle() {
    if (role_ == nullptr) return;
    const QColor color = (Theme::of(this).*role_).color();
    if (palette().color(QPalette::WindowText) == color) return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

}  // namespace hoardwell
