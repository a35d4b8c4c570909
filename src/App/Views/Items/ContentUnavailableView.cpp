#include "App/Views/Items/ContentUnavailableView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "App/Theme/Theme.h"

namespace hoardwell {

namespace {

constexpr int symbolPixels = 44;
constexpr int titlePixels = 20;
constexpr int descriptionWidth = 360;

}  // namespace

ContentUnavailableView::ContentUnavailableView(QWidget* parent)
    : QWidget(parent), image_(new QLabel), title_(new QLabel), description_(new QLabel) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addStretch();
    for (QLabel* label : {image_, title_, description_}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setTextFormat(Qt::PlainText);
    }
    layout->addWidget(image_, 0, Qt::AlignHCenter);
    layout->addWidget(title_, 0, Qt::AlignHCenter);
    // Centred by stretches, not by alignment: an aligned label keeps one line when it wraps.
    auto* descriptionRow = new QHBoxLayout;
    descriptionRow->addStretch();
    descriptionRow->addWidget(description_, 1);
    descriptionRow->addStretch();
    layout->addLayout(descriptionRow);
    layout->addStretch();
    QFont titleFont = title_->font();
    titleFont.setPixelSize(titlePixels);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    description_->setWordWrap(true);
    description_->setMaximumWidth(descriptionWidth);
    description_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    restyle();
}

void ContentUnavailableView::setContent(const QString& title, const QString& symbol, const QString& description) {
    title_->setText(title);
    description_->setText(description);
    symbol_ = symbol;
    restyle();
}

void ContentUnavailableView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) restyle();
    QWidget::changeEvent(event);
}

void ContentUnavailableView::restyle() {
    const Theme& theme = Theme::of(this);
    image_->setPixmap(symbolPixmap(symbol_, theme.muted.color(), symbolPixels, devicePixelRatioF()));
    for (auto [label, color] : {std::pair{title_, theme.ink.color()}, std::pair{description_, theme.muted.color()}}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
}

}  // namespace hoardwell
