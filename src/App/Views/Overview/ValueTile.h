#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

namespace hoardwell {

class AnimatedNumber;

// One of the overview's four figures: a title over a counting amount of money. A tile with
// an action shows an accent strip along its top and runs the action when clicked.
class ValueTile : public QWidget {
    Q_OBJECT
public:
    ValueTile(const QString& title, const QString& identifier, std::function<void()> action = {},
              QWidget* parent = nullptr);

    void setValue(int64_t copper);
    AnimatedNumber* number() const { return number_; }
    bool hasAction() const { return static_cast<bool>(action_); }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    AnimatedNumber* number_;
    std::function<void()> action_;
};

}  // namespace hoardwell
