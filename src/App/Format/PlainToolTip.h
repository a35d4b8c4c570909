#pragma once

#include <QString>

namespace hoardwell {

// A text from data (an address, a path) as a tooltip that shows its characters as they are.
// Qt shows a tooltip as rich text whenever it looks like markup (Qt::mightBeRichText), so
// such a text is escaped into a paragraph that renders literally; any other is kept as is.
QString plainToolTip(const QString& text);

}  // namespace hoardwell
