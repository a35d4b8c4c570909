#include "App/Views/Overview/WarningsCard.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "App/Format/QtText.h"
#include "App/Views/Shared/ThemedLabel.h"
#include "App/Views/Shared/SymbolLabel.h"

namespace hoardwell {

WarningsCard::WarningsCard(const std::vector<InventoryWarning>& warnings, QWidget* parent)
    : RoundedPanel(&Theme::raised, 0.94, 12, parent) {
    setObjectName(QStringLiteral("overview.warnings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    for (const auto& warning : warnings) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("warning.") + qtText(rawValue(warning.kind)));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        const bool info = warning.severity == InventoryWarning::Severity::info;
        const bool critical = warning.severity == InventoryWarning::Severity::critical;
        line->addWidget(new SymbolLabel(info ? QStringLiteral("info.circle") : QStringLiteral("exclamationmark.triangle.fill"),
                                        critical ? &Theme::danger : &Theme::warning, 16),
                        0, Qt::AlignTop);
        auto* message = new ThemedLabel(qtText(warning.message), &Theme::ink);
        message->setWordWrap(true);
        line->addWidget(message, 1);
        column->addWidget(row);
    }
}

}  // namespace hoardwell
