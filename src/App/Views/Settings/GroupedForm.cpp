#include "App/Views/Settings/GroupedForm.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <optional>

#include "App/Theme/Theme.h"
#include "App/Views/Shared/ThemedLabel.h"

namespace hoardwell {

namespace {

// The card behind a section's rows; painted by its section.
class SectionCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const Theme& theme = Theme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(shape, theme.paper.color());
        painter.setPen(QPen(theme.rule.color(), 1));
        painter.drawPath(shape);
        for (int y : static_cast<const FormSection*>(parentWidget())->rulePositions())
            painter.drawLine(QPointF(12, y + 0.5), QPointF(width() - 12, y + 0.5));
    }
};

}  // namespace

FormSection::FormSection(const QString& header, QWidget* parent)
    : QWidget(parent),
      header_(new ThemedLabel(header, &Theme::muted)),
      card_(new SectionCard),
      rows_(new QVBoxLayout(card_)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QFont headerFont = header_->font();
    headerFont.setBold(true);
    header_->setFont(headerFont);
    header_->setContentsMargins(4, 0, 0, 0);
    column->addWidget(header_);
    column->addWidget(card_);
    rows_->setContentsMargins(12, 10, 12, 10);
    rows_->setSpacing(14);
}

QFont FormSection::calloutFont(const QFont& base) {
    QFont callout = base;
    if (callout.pointSizeF() > 0) callout.setPointSizeF(callout.pointSizeF() - 1);
    return callout;
}

QList<int> FormSection::rulePositions() const {
    // A hidden row keeps the rectangle it had when it last showed: only visible rows count.
    QList<int> rules;
    std::optional<int> previousBottom;
    for (int index = 0; index < rows_->count(); ++index) {
        QLayoutItem* item = rows_->itemAt(index);
        if (item->isEmpty()) continue;
        const QRect row = item->geometry();
        if (previousBottom) rules << (*previousBottom + 1 + row.top()) / 2;
        previousBottom = row.bottom();
    }
    return rules;
}

void FormSection::addRow(QWidget* content, Qt::Alignment alignment) { rows_->addWidget(content, 0, alignment); }

QWidget* FormSection::addLabelledRow(const QString& label, QWidget* content) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* title = new QLabel(label);
    title->setTextFormat(Qt::PlainText);
    line->addWidget(title, 0, Qt::AlignLeft | Qt::AlignVCenter);
    if (content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) {
        line->addWidget(content, 1);
    } else {
        line->addStretch(1);
        line->addWidget(content, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    rows_->addWidget(row);
    return row;
}

QLabel* FormSection::addNote(const QString& text) {
    auto* note = new ThemedLabel(text, &Theme::muted);
    note->setWordWrap(true);
    note->setFont(calloutFont(note->font()));
    rows_->addWidget(note);
    return note;
}

}  // namespace hoardwell
