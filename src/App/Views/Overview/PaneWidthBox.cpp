#include "App/Views/Overview/PaneWidthBox.h"

#include <QEvent>
#include <algorithm>

namespace hoardwell {

PaneWidthBox::PaneWidthBox(QWidget* card, QWidget* parent) : QWidget(parent), card_(card) {
    card_->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PaneWidthBox::setPaneWidth(int width) {
    if (width == paneWidth_) return;
    paneWidth_ = width;
    updateGeometry();
    card_->setGeometry(0, 0, cardWidth(this->width()), height());
}

int PaneWidthBox::cardWidth(int available) const {
    const int width = paneWidth_ > 0 ? std::min(available, paneWidth_) : available;
    return std::max(width, card_->minimumSizeHint().width());
}

int PaneWidthBox::heightForWidth(int width) const {
    const int height = card_->heightForWidth(cardWidth(width));
    return height >= 0 ? height : card_->sizeHint().height();
}

QSize PaneWidthBox::sizeHint() const {
    const int width = cardWidth(card_->sizeHint().width());
    return {width, heightForWidth(width)};
}

// As narrow as the card goes, and as high as it is at the pane's width: the column's height
// follows the widths the boxes really get.
QSize PaneWidthBox::minimumSizeHint() const {
    const int shownWidth = cardWidth(paneWidth_ > 0 ? paneWidth_ : card_->sizeHint().width());
    return {card_->minimumSizeHint().width(), heightForWidth(shownWidth)};
}

bool PaneWidthBox::event(QEvent* event) {
    // The card's own hints changed (new text, a restyle): this box's follow them.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QWidget::event(event);
}

void PaneWidthBox::resizeEvent(QResizeEvent* event) {
    card_->setGeometry(0, 0, cardWidth(width()), height());
    QWidget::resizeEvent(event);
}

}  // namespace hoardwell
