#include "App/Views/Inspector/LinkLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "App/Theme/Theme.h"
#include "Platform/WebAddress.h"

namespace hoardwell {

namespace {
constexpr int calloutPixels = 12;
}

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QFont callout = font();
    callout.setPixelSize(calloutPixels);
    setFont(callout);
    restyle();
}

void LinkLabel::setLink(const QString& text, const QString& address) {
    setText(text);
    address_ = address;
    setToolTip(address);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        isWebAddress(address_.toStdString()))
        QDesktopServices::openUrl(QUrl(address_));
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) restyle();
    QLabel::changeEvent(event);
}

void LinkLabel::restyle() {
    const QColor accent = Theme::of(this).accent.color();
    QPalette palette = this->palette();
    if (palette.color(QPalette::WindowText) == accent) return;
    palette.setColor(QPalette::WindowText, accent);
    setPalette(palette);
}

}  // namespace hoardwell
