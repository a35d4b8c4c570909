#pragma once

#include <QLabel>

#include "App/Format/ColorRole.h"

namespace hoardwell {

// A symbol in one theme colour, redrawn when the theme changes.
class SymbolLabel : public QLabel {
    Q_OBJECT
public:
    SymbolLabel(const QString& symbol, ColorRole tint, int size, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void redraw();

    QString symbol_;
    ColorRole tint_;
    int size_;
};

}  // namespace hoardwell
