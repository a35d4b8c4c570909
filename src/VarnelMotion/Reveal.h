#pragma once

#include <QWidget>
#include <functional>

namespace hoardwell {

// A container whose content changes to its revealed form once at least 30 % of it has
// been visible, after a delay, as a change animated with Motion::smooth(). Under reduce
// motion the content is in its revealed form from the start. It never goes back.
class Reveal : public QWidget {
    Q_OBJECT

public:
    // Shapes the content (the container's children) for revealed or not.
    using Content = std::function<void(bool revealed)>;

    Reveal(int index, Content content, QWidget* parent = nullptr);

    bool isRevealed() const { return revealed_; }

protected:
    bool event(QEvent* event) override;

private:
    void reveal();
    void applyContent();

    double delay_;
    Content content_;
    bool revealed_ = false;
    bool scheduled_ = false;
    bool applied_ = false;
    bool appliedForm_ = false;
};

}  // namespace hoardwell
