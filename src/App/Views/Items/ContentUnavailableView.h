#pragma once

#include <QLabel>
#include <QWidget>

namespace hoardwell {

// The centred "nothing to show" presentation: a large symbol, a title and a description.
class ContentUnavailableView : public QWidget {
    Q_OBJECT
public:
    explicit ContentUnavailableView(QWidget* parent = nullptr);

    void setContent(const QString& title, const QString& symbol, const QString& description);

    QString title() const { return title_->text(); }
    QString description() const { return description_->text(); }
    QString symbol() const { return symbol_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QLabel* image_;
    QLabel* title_;
    QLabel* description_;
    QString symbol_;
};

}  // namespace hoardwell
