#include "App/Views/Shared/ProminentButton.h"

#include <QEvent>

#include "App/Theme/Theme.h"

namespace hoardwell {

ProminentButton::ProminentButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setMinimumHeight(34);
    setMinimumWidth(170);
    QFont larger = font();
    larger.setPixelSize(14);
    larger.setWeight(QFont::DemiBold);
    setFont(larger);
    restyle();
}

void ProminentButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) restyle();
    QPushButton::changeEvent(event);
}

void ProminentButton::restyle() {
    const QColor accent = Theme::of(this).accent.color();
    if (palette().color(QPalette::Button) == accent) return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Button, accent);
    palette.setColor(QPalette::ButtonText, accent.lightnessF() > 0.6 ? Qt::black : Qt::white);
    setPalette(palette);
}

}  // namespace hoardwell
