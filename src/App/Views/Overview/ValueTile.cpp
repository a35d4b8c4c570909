#include "App/Views/Overview/ValueTile.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "App/Format/QtText.h"
#include "App/Theme/Theme.h"
#include "App/Views/Shared/ThemedLabel.h"
#include "App/Views/Overview/OverviewTexts.h"
#include "InventoryCore/Valuation/Money.h"
#include "VarnelMotion/AnimatedNumber.h"

namespace hoardwell {

namespace {
constexpr qreal radius = 12;
constexpr qreal stripHeight = 3;
constexpr int numberPixels = 30;
// Below this the tiles rather go two or one to a row.
constexpr int comfortablePixels = 20;
constexpr int smallestPixels = 14;
constexpr int horizontalPadding = 18;

QFont numberFont(QFont font, int pixels) {
    font.setPixelSize(pixels);
    font.setWeight(QFont::DemiBold);
    return font;
}

int inkedWidth(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
}
}  // namespace

ValueTile::ValueTile(const QString& title, const QString& identifier, std::function<void()> action, QWidget* parent)
    : QWidget(parent),
      heading_(new ThemedLabel(title, &Theme::body)),
      number_(new AnimatedNumber(0, tileMoneyText)),
      action_(std::move(action)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(horizontalPadding, 16, horizontalPadding, 16);
    column->setSpacing(8);
    heading_->setElided(true);
    column->addWidget(heading_);

    number_->setObjectName(identifier);
    number_->setElided(true);
    // The tile gives the number its width and keeps the height of the full size, so a
    // smaller size never moves the tiles.
    number_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    number_->setFixedHeight(QFontMetrics(numberFont(font(), numberPixels)).height());
    number_->setFont(numberFont(font(), numberPixels));
    column->addWidget(number_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (action_) setCursor(Qt::PointingHandCursor);
}

void ValueTile::setValue(int64_t copper) {
    countStart_ = number_->text();
    number_->setValue(static_cast<double>(copper));
    // The row sizes the amounts again.
    updateGeometry();
    number_->setAccessibleDescription(qtText(Money::shortForm(copper)));
    setToolTip(qtText(Money::format(copper)));
}

int ValueTile::widestNumberText(int pixels) const {
    const QFont font = numberFont(number_->font(), pixels);
    return std::max(inkedWidth(font, number_->accessibleName()), inkedWidth(font, countStart_));
}

int ValueTile::comfortableWidth() const {
    const int title = heading_->fontMetrics().horizontalAdvance(heading_->text());
    return 2 * horizontalPadding + std::max(title, widestNumberText(comfortablePixels));
}

int ValueTile::fittingPixels(int tileWidth) const {
    // One pixel to spare, so antialiasing never touches the edge.
    const int room = tileWidth - 2 * horizontalPadding - 1;
    int pixels = numberPixels;
    while (pixels > smallestPixels && widestNumberText(pixels) > room) --pixels;
    return pixels;
}

void ValueTile::setNumberPixels(int pixels) {
    if (number_->font().pixelSize() != pixels) number_->setFont(numberFont(number_->font(), pixels));
}

void ValueTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        const QColor ink = Theme::of(this).ink.color();
        if (number_->palette().color(QPalette::WindowText) != ink) {
            QPalette palette = number_->palette();
            palette.setColor(QPalette::WindowText, ink);
            number_->setPalette(palette);
        }
    }
    QWidget::changeEvent(event);
}

void ValueTile::paintEvent(QPaintEvent*) {
    const Theme& theme = Theme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), radius, radius);
    QColor paper = theme.paper.color();
    paper.setAlphaF(0.94);
    painter.fillPath(tile, paper);
    if (action_) {
        painter.setClipPath(tile);
        painter.fillRect(QRectF(0, 0, width(), stripHeight), theme.accent.color());
    }
}

void ValueTile::mousePressEvent(QMouseEvent* event) {
    // Accepting the press is what brings the release here.
    if (action_ && event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void ValueTile::mouseReleaseEvent(QMouseEvent* event) {
    if (!action_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (rect().contains(event->position().toPoint())) action_();
}

}  // namespace hoardwell
