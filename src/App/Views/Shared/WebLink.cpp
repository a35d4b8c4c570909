#include "App/Views/Shared/WebLink.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "App/Format/PlainToolTip.h"
#include "App/Theme/Theme.h"
#include "Platform/WebAddress.h"

namespace hoardwell {

namespace {
constexpr int calloutPixels = 12;
}

WebLink::WebLink(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QFont callout = font();
    callout.setPixelSize(calloutPixels);
    setFont(callout);
    restyle();
}

void WebLink::setLink(const QString& text, const QString& address) {
    setText(text);
    address_ = address;
    setToolTip(plainToolTip(address));
}

void WebLink::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        isWebAddress(address_.toStdString()))
        QDesktopServices::openUrl(QUrl(address_));
    QLabel::mouseReleaseEvent(event);
}

void WebLink::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) restyle();
    QLabel::changeEvent(event);
}

void WebLink::restyle() {
    const QColor accent = Theme::of(this).accent.color();
    QPalette palette = this->palette();
    if (palette.color(QPalette::WindowText) == accent) return;
    palette.setColor(QPalette::WindowText, accent);
    setPalette(palette);
}

}  // namespace hoardwell
