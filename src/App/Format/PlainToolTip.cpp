#include "App/Format/PlainToolTip.h"

#include <QTextDocument>

namespace hoardwell {

// A preformatted paragraph keeps every space, tab and line break, and an address or path
// on one line as a plain tooltip would show it.
QString plainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace hoardwell
