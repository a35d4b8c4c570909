#include "App/Views/Settings/PathLabel.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include "App/Format/PlainToolTip.h"

namespace hoardwell {

namespace {
constexpr int maximumLines = 2;
}

PathLabel::PathLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void PathLabel::setPath(const QString& path) {
    path_ = path;
    layOut();
}

QSize PathLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.averageCharWidth() * 12, metrics.lineSpacing() * maximumLines};
}

QSize PathLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(path_) + 2, metrics.lineSpacing() * int(text().count(QChar::LineSeparator) + 1)};
}

bool PathLabel::event(QEvent* event) {
    const bool handled = QLabel::event(event);
    // The label's text machinery hands the shown lines to the selection buffer when a
    // gesture ends with a selection (a release after a drag or clicks, Ctrl+A); the whole
    // path then takes their place.
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        publishSelection();
        break;
    default:
        break;
    }
    return handled;
}

void PathLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    layOut();
}

void PathLabel::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        if (hasSelectedText()) QGuiApplication::clipboard()->setText(path_);
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void PathLabel::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"), this, [this] { QGuiApplication::clipboard()->setText(path_); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(hasSelectedText());
    menu.addAction(QStringLiteral("Select All"), this, [this] {
        setSelection(0, int(text().size()));
        publishSelection();
    });
    menu.exec(event->globalPos());
}

void PathLabel::publishSelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelectedText() && clipboard->supportsSelection()) clipboard->setText(path_, QClipboard::Selection);
}

void PathLabel::layOut() {
    const QFontMetrics metrics(font());
    const int lineWidth = std::max(contentsRect().width(), metrics.averageCharWidth() * 12);
    QString shown = path_;
    if (metrics.horizontalAdvance(shown) > maximumLines * lineWidth) {
        // Room for the ellipsis and the slack of breaking between characters.
        shown = metrics.elidedText(path_, Qt::ElideMiddle, maximumLines * lineWidth - metrics.averageCharWidth() * 3);
    }
    if (metrics.horizontalAdvance(shown) > lineWidth) {
        qsizetype split = 1;
        while (split < shown.size() && metrics.horizontalAdvance(shown.left(split + 1)) <= lineWidth) ++split;
        shown = shown.left(split) + QChar(QChar::LineSeparator) + shown.mid(split);
    }
    setToolTip(shown == path_ ? QString() : plainToolTip(path_));
    if (text() != shown) setText(shown);
}

}  // namespace hoardwell
