#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>


namespace hoardwell {

class AnimatedNumber;
class ThemedLabel;

// One of the overview's four figures: a title over a counting amount of money. A tile with
// an action shows an accent strip along its top and runs the action when clicked. The amount
// is always shown whole: its type gets smaller step by step when the tile is narrow, and only
// where even the smallest size can't hold it does it end in "…".
class ValueTile : public QWidget {
    Q_OBJECT
public:
    ValueTile(const QString& title, const QString& identifier, std::function<void()> action = {},
              QWidget* parent = nullptr);

    void setValue(int64_t copper);
    AnimatedNumber* number() const { return number_; }
    bool hasAction() const { return static_cast<bool>(action_); }
    // The width that shows the title and the amount without making the amount small.
    int comfortableWidth() const;
    // The largest type size, in pixels, at which the amount fits a tile this wide.
    int fittingPixels(int tileWidth) const;
    // The amount's type size; a text too wide for it ends in "…".
    void setNumberPixels(int pixels);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The widest text the number shows until it next changes: the final amount or, while it
    // counts down, the one it starts from.
    int widestNumberText(int pixels) const;

    ThemedLabel* heading_;
    AnimatedNumber* number_;
    QString countStart_;
    std::function<void()> action_;
};

}  // namespace hoardwell
