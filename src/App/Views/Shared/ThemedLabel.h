#pragma once

#include <QFont>
#include <QLabel>

#include "App/Format/ColorRole.h"

namespace hoardwell {

// The text styles the views use, as pixel sizes of the application font.
enum class TextStyle { body, callout, title3, title2 };
QFont styledFont(const QFont& base, TextStyle style, QFont::Weight weight = QFont::Normal);

// A plain-text label in one theme colour, restyled when the theme changes. An eliding label
// never asks for more width than a few characters, so long data texts can't widen the window.
class ThemedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ThemedLabel(ColorRole role, QWidget* parent = nullptr);
    ThemedLabel(const QString& text, ColorRole role, QWidget* parent = nullptr);

    void setRole(ColorRole role);
    void setTextStyle(TextStyle style, QFont::Weight weight = QFont::Normal);
    void setElided(bool elided);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    ColorRole role_;
    bool elided_ = false;
};

}  // namespace hoardwell
