#include "App/Views/Main/ReadingView.h"

#include <QVBoxLayout>

#include "App/Views/Main/BackdropColumn.h"
#include "App/Views/Shared/BusySpinner.h"
#include "App/Views/Shared/ThemedLabel.h"

namespace hoardwell {

ReadingView::ReadingView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("detail.reading"));
    QVBoxLayout* column = backdropColumn(this, 40);
    column->setSpacing(10);
    column->addStretch(1);
    column->addWidget(new BusySpinner(28), 0, Qt::AlignHCenter);
    auto* label = new ThemedLabel(QStringLiteral("Reading SavedVariables…"), &Theme::body);
    label->setTextStyle(TextStyle::body);
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

}  // namespace hoardwell
