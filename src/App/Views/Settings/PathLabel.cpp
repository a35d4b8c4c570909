#include "App/Views/Settings/PathLabel.h"

#include <QFontMetrics>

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

void PathLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    layOut();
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
    setToolTip(shown == path_ ? QString() : path_);
    if (text() != shown) setText(shown);
}

}  // namespace hoardwell
