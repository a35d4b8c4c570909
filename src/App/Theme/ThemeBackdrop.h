#pragma once

#include <QWidget>

#include "App/Theme/Theme.h"

namespace hoardwell {

// The faction's backdrop picture behind panes and tables: the canvas colour, over it the
// picture scaled to fill while keeping its aspect ratio and anchored at its bottom edge, and,
// when dimmed, the canvas colour again at 60 % opacity. The theme is the one of the nearest
// themed root. It is decoration: hidden from accessibility, so place it behind content
// rather than around it.
class ThemeBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit ThemeBackdrop(bool dimmed = false, QWidget* parent = nullptr);

    bool isDimmed() const { return dimmed_; }
    void setDimmed(bool dimmed);

    // The same drawing into any painter, for views that paint the backdrop themselves.
    static void paint(QPainter& painter, const QRect& rect, const Theme& theme, bool dimmed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void prepareFirstPicture();

    bool dimmed_;
    bool painted_ = false;
};

}  // namespace hoardwell
