#include "App/Views/Main/ReadErrorView.h"

#include <QVBoxLayout>

#include "App/Model/AppModel.h"
#include "App/Views/Items/ContentUnavailableView.h"
#include "App/Views/Main/BackdropColumn.h"
#include "App/Views/Main/ProminentButton.h"

namespace hoardwell {

ReadErrorView::ReadErrorView(AppModel& model, QWidget* parent) : QWidget(parent), content_(new ContentUnavailableView) {
    setObjectName(QStringLiteral("detail.error"));
    QVBoxLayout* column = backdropColumn(this, 40);
    column->setSpacing(14);
    column->addStretch(1);
    column->addWidget(content_);
    auto* choose = new ProminentButton(QStringLiteral("Choose Another Folder…"));
    choose->setObjectName(QStringLiteral("error.chooseFolder"));
    connect(choose, &QPushButton::clicked, &model, [&model] { model.chooseFolderWithPanel(); });
    column->addWidget(choose, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void ReadErrorView::setError(const QString& text) {
    content_->setContent(QStringLiteral("Could not read your addon data"), QStringLiteral("exclamationmark.triangle"),
                         text);
}

QString ReadErrorView::error() const { return content_->description(); }

}  // namespace hoardwell
