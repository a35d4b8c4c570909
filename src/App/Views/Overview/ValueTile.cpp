#include "App/Views/Overview/ValueTile.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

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
}  // namespace

ValueTile::ValueTile(const QString& title, const QString& identifier, std::function<void()> action, QWidget* parent)
    : QWidget(parent), number_(new AnimatedNumber(0, tileMoneyText)), action_(std::move(action)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(8);
    auto* heading = new ThemedLabel(title, &Theme::body);
    heading->setTextStyle(TextStyle::body);
    heading->setElided(true);
    column->addWidget(heading);

    number_->setObjectName(identifier);
    number_->setFont(styledFont(font(), TextStyle::tile, QFont::DemiBold));
    number_->setMinimumWidth(1);
    number_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(number_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (action_) setCursor(Qt::PointingHandCursor);
}

void ValueTile::setValue(int64_t copper) {
    number_->setValue(static_cast<double>(copper));
    number_->setAccessibleDescription(qtText(Money::shortForm(copper)));
    setToolTip(qtText(Money::format(copper)));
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
