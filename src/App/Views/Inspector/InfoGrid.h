#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "App/Format/StyledText.h"

namespace hoardwell {

// Label and value rows in two columns, labels muted; a row without a value is left out.
// The rows are made once and filled in place, so the panel keeps its scroll position.
class InfoGrid : public QWidget {
    Q_OBJECT
public:
    explicit InfoGrid(const QStringList& labels, QWidget* parent = nullptr);

    // The value of row `row`; nothing hides the row.
    void setValue(int row, const std::optional<StyledText>& value);

    // The shown rows as "label: value" texts, in order, for checks.
    QStringList shownRows() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    struct Row {
        QLabel* label;
        QLabel* value;
        StyledText text;
    };
    std::vector<Row> rows_;
};

}  // namespace hoardwell
