#include "App/Views/Overview/CharactersCard.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "App/Format/QtText.h"
#include "App/Format/StyledText.h"
#include "App/Views/Shared/ThemedLabel.h"
#include "App/Views/Overview/OverviewTexts.h"

namespace hoardwell {

namespace {

ThemedLabel* moneyCell(int64_t copper) {
    const StyledText money = moneyText(copper);
    auto* label = new ThemedLabel(money.text, money.color);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

CharactersCard::CharactersCard(const std::vector<CharacterSummary>& characters, QWidget* parent)
    : RoundedPanel(&Theme::paper, 0.94, 12, parent) {
    setObjectName(QStringLiteral("overview.characters"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    auto* heading = new ThemedLabel(QStringLiteral("Characters"), &Theme::ink);
    heading->setTextStyle(TextStyle::title3, QFont::DemiBold);
    column->addWidget(heading);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(12);
    const QStringList headers = {QStringLiteral("Name"), QStringLiteral("Gold"), QStringLiteral("Items to sell"),
                                 QStringLiteral("Professions")};
    for (int column = 0; column < headers.size(); ++column) {
        auto* header = new ThemedLabel(headers[column], &Theme::muted);
        header->setTextStyle(TextStyle::callout, QFont::Medium);
        const bool money = column == 1 || column == 2;
        header->setAlignment((money ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        grid->addWidget(header, 0, column);
    }

    int row = 1;
    for (const auto& character : characters) {
        auto* identity = new QWidget;
        identity->setObjectName(QStringLiteral("character.") + qtText(character.name));
        auto* lines = new QVBoxLayout(identity);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        auto* name = new ThemedLabel(qtText(character.name), &Theme::ink);
        QFont semibold;
        semibold.setWeight(QFont::DemiBold);
        name->setFont(semibold);
        // Whole, never shortened: a name cannot wrap, so a narrow pane scrolls the card instead.
        auto* subtitle = new ThemedLabel(characterSubtitle(character), &Theme::muted);
        subtitle->setTextStyle(TextStyle::callout);
        lines->addWidget(name);
        lines->addWidget(subtitle);
        // Name and class stay together beside professions that wrap onto several lines.
        grid->addWidget(identity, row, 0, Qt::AlignVCenter);
        grid->addWidget(moneyCell(character.money), row, 1);
        grid->addWidget(moneyCell(character.tradableValue), row, 2);
        auto* professions = new ThemedLabel(professionsText(character), &Theme::body);
        professions->setWordWrap(true);
        grid->addWidget(professions, row, 3);
        ++row;
    }
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(3, 3);
    column->addLayout(grid);
}

}  // namespace hoardwell
