#pragma once

#include <QWidget>

namespace hoardwell {

// Holds one card at most as wide as the pane shows, so the card's text wraps to what is seen,
// while the column around it may be wider (the characters' money columns scroll sideways).
class PaneWidthBox : public QWidget {
    Q_OBJECT
public:
    explicit PaneWidthBox(QWidget* card, QWidget* parent = nullptr);

    // The width the pane shows for the column's content; 0 lets the card take any width.
    void setPaneWidth(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int cardWidth(int available) const;

    QWidget* card_;
    int paneWidth_ = 0;
};

}  // namespace hoardwell
