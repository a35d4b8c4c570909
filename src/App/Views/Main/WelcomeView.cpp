#include "App/Views/Main/WelcomeView.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "App/Model/AppModel.h"
#include "App/Views/Main/BackdropColumn.h"
#include "App/Views/Shared/MonospacedFont.h"
#include "App/Views/Shared/ProminentButton.h"
#include "App/Views/Shared/RoundedPanel.h"
#include "App/Views/Shared/ThemedLabel.h"

namespace hoardwell {

namespace {
constexpr int emblemSize = 96;
}

WelcomeView::WelcomeView(AppModel& model, QWidget* parent) : QWidget(parent), emblem_(new QLabel) {
    setObjectName(QStringLiteral("welcome"));
    QVBoxLayout* outer = backdropColumn(this, 40);

    auto* card = new RoundedPanel(&Theme::paper, 0.9, 14);
    card->setMaximumWidth(524);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(18);

    emblem_->setFixedSize(emblemSize, emblemSize);
    column->addWidget(emblem_, 0, Qt::AlignHCenter);

    auto* title = new ThemedLabel(QStringLiteral("Find your SavedVariables folder"), &Theme::ink);
    title->setTextStyle(TextStyle::title2, QFont::DemiBold);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    auto* explanation = new ThemedLabel(
        QStringLiteral("Hoardwell reads the Syndicator, Auctionator and TradeSkillMaster addon files that the game "
                       "saves when you log out or type /reload. Nothing is sent anywhere except a request for public "
                       "auction house prices."),
        &Theme::body);
    explanation->setTextStyle(TextStyle::body);
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignCenter);
    column->addWidget(explanation);

    auto* path = new ThemedLabel(
        QStringLiteral("World of Warcraft › _forever_ › WTF › Account › your account › SavedVariables"), &Theme::muted);
    QFont mono = monospacedFont();
    mono.setPixelSize(12);
    path->setFont(mono);
    path->setWordWrap(true);
    path->setAlignment(Qt::AlignCenter);
    column->addWidget(path);

    auto* choose = new ProminentButton(QStringLiteral("Choose Folder…"));
    choose->setObjectName(QStringLiteral("welcome.chooseFolder"));
    connect(choose, &QPushButton::clicked, &model, [&model] { model.chooseFolderWithPanel(); });
    column->addWidget(choose, 0, Qt::AlignHCenter);

    // Centred between stretches rather than by alignment, so the wrapped texts get the
    // height they need at the card's real width.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card, 100);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    showEmblem();
}

void WelcomeView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) showEmblem();
    QWidget::changeEvent(event);
}

void WelcomeView::showEmblem() {
    emblem_->setPixmap(QIcon(Theme::of(this).emblemPath()).pixmap(QSize(emblemSize, emblemSize), devicePixelRatioF()));
}

}  // namespace hoardwell
