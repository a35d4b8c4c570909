#include "App/Views/Main/ReadErrorView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "App/Model/AppModel.h"
#include "App/Views/Main/BackdropColumn.h"
#include "App/Views/Shared/ProminentButton.h"
#include "App/Views/Shared/ThemedLabel.h"
#include "App/Views/Shared/SymbolLabel.h"

namespace hoardwell {

namespace {
constexpr int textWidth = 420;
}

ReadErrorView::ReadErrorView(AppModel& model, QWidget* parent)
    : QWidget(parent), description_(new ThemedLabel(&Theme::muted)) {
    setObjectName(QStringLiteral("detail.error"));
    QVBoxLayout* outer = backdropColumn(this, 40);

    auto* content = new QWidget;
    content->setMaximumWidth(textWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle"), &Theme::muted, 44), 0,
                      Qt::AlignHCenter);
    auto* title = new ThemedLabel(QStringLiteral("Could not read your addon data"), &Theme::ink);
    title->setTextStyle(TextStyle::title2, QFont::DemiBold);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    description_->setTextStyle(TextStyle::body);
    description_->setAlignment(Qt::AlignHCenter);
    description_->setWordWrap(true);
    description_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(description_);
    column->addSpacing(6);
    auto* choose = new ProminentButton(QStringLiteral("Choose Another Folder…"));
    choose->setObjectName(QStringLiteral("error.chooseFolder"));
    connect(choose, &QPushButton::clicked, &model, [&model] { model.chooseFolderWithPanel(); });
    column->addWidget(choose, 0, Qt::AlignHCenter);

    // Centred between stretches, so the wrapped error gets its height at its real width.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(content, 100);
    row->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

void ReadErrorView::setError(const QString& text) { description_->setText(text); }

}  // namespace hoardwell
