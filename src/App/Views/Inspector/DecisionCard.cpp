/*
 * Shows an item's list decision as a rounded card: a coloured symbol and title, the plain-text
 * reason, and for tradable items a combo box of overridable lists. setItem fills the labels and
 * moves the combo box under a signal blocker. Only the user's activation emits listChosen, with
 * the chosen Decision or nullopt for the first entry. restyle recolours the symbol and title from
 * the decision's look and the reason in the body colour. It runs after construction, after each
 * setItem and on each palette change.
 */
#include "App/Views/Inspector/DecisionCard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "App/Format/DecisionLook.h"
#include "App/Format/QtText.h"
#include "App/Theme/Theme.h"
#include "App/Views/Shared/WheelGuard.h"

namespace hoardwell {

namespace {

constexpr int cornerRadius = 12;
constexpr int headlinePixels = 13;
constexpr int symbolPixels = 15;

}  // namespace

DecisionCard::DecisionCard(QWidget* parent)
    : QFrame(parent),
      symbol_(new QLabel),
      title_(new QLabel),
      reason_(new QLabel),
      pickerRow_(new QWidget),
      picker_(new QComboBox) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);

    auto* heading = new QWidget;
    heading->setObjectName(QStringLiteral("inspector.decision"));
    auto* headingLayout = new QHBoxLayout(heading);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    headingLayout->setSpacing(6);
    headingLayout->addWidget(symbol_);
    headingLayout->addWidget(title_);
    headingLayout->addStretch();
    // The headline starts from the label's own font, so only its pixel size and weight change.
    QFont headline = title_->font();
    headline.setPixelSize(headlinePixels);
    headline.setWeight(QFont::Bold);
    title_->setFont(headline);
    layout->addWidget(heading);

    reason_->setTextFormat(Qt::PlainText);
    reason_->setWordWrap(true);
    reason_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(reason_);

    auto* pickerLayout = new QHBoxLayout(pickerRow_);
    pickerLayout->setContentsMargins(0, 0, 0, 0);
    auto* pickerLabel = new QLabel(QStringLiteral("List"));
    pickerLabel->setBuddy(picker_);
    pickerLayout->addWidget(pickerLabel);
    pickerLayout->addWidget(picker_, 1);
    picker_->setObjectName(QStringLiteral("inspector.override"));
    WheelGuard::install(picker_);
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker_->setMinimumContentsLength(8);
    // Item 0 carries no data, so its itemData is an invalid QVariant; the activated handler uses
    // that to tell "Let the app decide" apart from a list.
    picker_->addItem(QStringLiteral("Let the app decide"));
    // Each other entry stores its Decision as an int. setItem looks it up with findData, and the
    // handler casts it back.
    for (Decision decision : DecisionList::overridable)
        picker_->addItem(decisionLook(decision).title, static_cast<int>(decision));
    // Only the user's choice calls the model: programmatic moves of the picker stay silent.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QVariant data = picker_->itemData(index);
        emit listChosen(data.isValid() ? std::optional(static_cast<Decision>(data.toInt())) : std::nullopt);
    });
    layout->addWidget(pickerRow_);
    restyle();
}

void DecisionCard::setItem(const ValuedItem& item) {
    decision_ = item.decision;
    title_->setText(decisionLook(item.decision).title);
    reason_->setText(qtText(item.reason));
    pickerRow_->setVisible(item.tradable);
    int index = 0;
    // An item that is not overridden selects index 0. An overridden item whose decision is missing
    // from the picker also lands on 0, because findData returns -1 and std::max clamps it.
    if (item.overridden) index = std::max(0, picker_->findData(static_cast<int>(item.decision)));
    {
        // The blocker lasts only for this scope and silences all of the picker's signals during
        // the move, so no listener sees it as a change.
        const QSignalBlocker blocker(picker_);
        picker_->setCurrentIndex(index);
    }
    restyle();
}

// The base paintEvent is not called, so only a rounded rectangle in the theme's paper colour is
// drawn, with no outline.
void DecisionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::of(this).paper.color());
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

void DecisionCard::changeEvent(QEvent* event) {
    // restyle sets palettes only on the child labels, never on the card, so handling this event
    // does not send the card another PaletteChange.
    if (event->type() == QEvent::PaletteChange) restyle();
    QFrame::changeEvent(event);
}

void DecisionCard::restyle() {
    const Theme& theme = Theme::of(this);
    const DecisionLook& look = decisionLook(decision_);
    // look.color points to an AdaptiveColor member of Theme. It is taken from the current theme,
    // then resolved for the current appearance.
    const QColor color = (theme.*look.color).color();
    symbol_->setPixmap(symbolPixmap(look.symbol, color, symbolPixels, devicePixelRatioF()));
    // Only WindowText is replaced; each label keeps the rest of its palette.
    for (auto [label, textColor] : {std::pair{title_, color}, std::pair{reason_, theme.body.color()}}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, textColor);
        label->setPalette(palette);
    }
}

}  // namespace hoardwell
