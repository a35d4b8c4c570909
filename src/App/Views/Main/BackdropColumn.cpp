/*
 * Lays a zero-margin layout on the pane that holds a full-size backdrop, and returns a second
 * layout on that backdrop whose margins inset the caller's content.
 */
#include "App/Views/Main/BackdropColumn.h"

#include <QVBoxLayout>

#include "App/Theme/ThemeBackdrop.h"

namespace hoardwell {

QVBoxLayout* backdropColumn(QWidget* pane, int margin) {
    auto* backdrop = new ThemeBackdrop(false);
    auto* layout = new QVBoxLayout(pane);
    // Zero margins let the backdrop reach every edge; only the inner column carries `margin`.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(backdrop);
    auto* column = new QVBoxLayout(backdrop);
    column->setContentsMargins(margin, margin, margin, margin);
    return column;
}

}  // namespace hoardwell
