#pragma once

#include <QPushButton>

namespace hoardwell {

// The one prominent action of a pane: a large button filled with the theme's accent.
class ProminentButton : public QPushButton {
    Q_OBJECT
public:
    explicit ProminentButton(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();
};

}  // namespace hoardwell
