#include "App/Views/Shared/SymbolLabel.h"

#include <QEvent>

namespace hoardwell {

SymbolLabel::SymbolLabel(const QString& symbol, ColorRole tint, int size, QWidget* parent)
    : QLabel(parent), symbol_(symbol), tint_(tint), size_(size) {
    setFixedSize(size, size);
    redraw();
}

void SymbolLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) redraw();
    QLabel::changeEvent(event);
}

void SymbolLabel::redraw() {
    setPixmap(symbolPixmap(symbol_, (Theme::of(this).*tint_).color(), size_, devicePixelRatioF()));
}

}  // namespace hoardwell
