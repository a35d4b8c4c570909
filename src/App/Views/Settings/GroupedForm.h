#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace hoardwell {

// One section of the Settings form: a header above a rounded card whose rows are stacked
// with thin rules between them, in the colours of the installed theme.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header, QWidget* parent = nullptr);

    // A row holding the widget: across the card's width, or at its own size where aligned.
    void addRow(QWidget* content, Qt::Alignment alignment = {});
    // A row with a label on the leading edge and the content on the trailing edge.
    QWidget* addLabelledRow(const QString& label, QWidget* content);
    // A secondary text in the muted colour, wrapped.
    QLabel* addNote(const QString& text);

    // The smaller font of notes, links and paths.
    static QFont calloutFont(const QFont& base);

    QString header() const { return header_->text(); }
    // The rounded card that holds the rows.
    QWidget* card() const { return card_; }
    // Where the card draws its thin rules between rows, as y in the card.
    QList<int> rulePositions() const;

private:
    QLabel* header_;
    QWidget* card_;
    QVBoxLayout* rows_;
};

}  // namespace hoardwell
