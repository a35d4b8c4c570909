#pragma once

#include <QProxyStyle>

namespace hoardwell {

// The desktop's own style, but the toolbar's overflow arrows are loaded only once drawn.
// Every toolbar builds its overflow button at once, and loading the arrow's image loads
// every image plugin; the button shows only when the window is too narrow for the toolbar.
class ProgramStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

}  // namespace hoardwell
