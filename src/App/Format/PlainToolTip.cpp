#include "App/Format/PlainToolTip.h"

#include <QTextDocument>

namespace hoardwell {

QString plainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

}  // namespace hoardwell
