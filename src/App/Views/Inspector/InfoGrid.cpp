/*
 * A two-column grid of label and value rows, built once from the given labels, in which every row
 * starts hidden. setValue shows, hides and fills a row by its index. Each row keeps its
 * StyledText, so restyle can colour the value from the text's theme member, or ink when it has
 * none, and all labels in muted. restyle runs after construction, after every setValue and on
 * palette changes.
 */
#include "App/Views/Inspector/InfoGrid.h"

#include <QEvent>
#include <QGridLayout>

#include "App/Theme/Theme.h"

namespace hoardwell {

InfoGrid::InfoGrid(const QStringList& labels, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    // Column 1 takes all spare width, so the label column stays as narrow as its longest label.
    grid->setColumnStretch(1, 1);
    for (const QString& text : labels) {
        Row row{new QLabel(text), new QLabel, {}};
        row.value->setTextFormat(Qt::PlainText);
        row.value->setWordWrap(true);
        row.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The index is the count before push_back, so grid rows follow the order of labels: row 0
        // is the first label.
        const int index = static_cast<int>(rows_.size());
        grid->addWidget(row.label, index, 0, Qt::AlignLeft | Qt::AlignTop);
        // No alignment here: an aligned cell keeps the label one line high when it wraps.
        grid->addWidget(row.value, index, 1);
        row.label->hide();
        row.value->hide();
        rows_.push_back(row);
    }
    restyle();
}

void InfoGrid::setValue(int row, const std::optional<StyledText>& value) {
    // at() throws std::out_of_range for an index outside the labels given to the constructor.
    Row& target = rows_.at(static_cast<size_t>(row));
    target.label->setVisible(value.has_value());
    target.value->setVisible(value.has_value());
    // A hidden row's stored text becomes an empty StyledText, with no colour member, so restyle
    // falls back to ink.
    target.text = value.value_or(StyledText{});
    target.value->setText(target.text.text);
    restyle();
}

QStringList InfoGrid::shownRows() const {
    QStringList shown;
    for (const Row& row : rows_)
        if (!row.value->isHidden()) shown << row.label->text() + QStringLiteral(": ") + row.value->text();
    return shown;
}

void InfoGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) restyle();
    QWidget::changeEvent(event);
}

void InfoGrid::restyle() {
    const Theme& theme = Theme::of(this);
    const auto paint = [](QLabel* label, const QColor& color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    for (const Row& row : rows_) {
        paint(row.label, theme.muted.color());
        paint(row.value, row.text.color ? (theme.*row.text.color).color() : theme.ink.color());
    }
}

}  // namespace hoardwell
