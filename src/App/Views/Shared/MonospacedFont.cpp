#include "App/Views/Shared/MonospacedFont.h"

#include <QFontInfo>
#include <QStringList>

namespace hoardwell {

QFont monospacedFont(const QFont& candidate) {
    if (QFontInfo(candidate).fixedPitch()) return candidate;
    QFont font = candidate;
    font.setFamilies({});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // "monospace" is the font configuration's own name for the user's monospaced family.
    font.setFamily(QStringLiteral("monospace"));
    if (QFontInfo(font).fixedPitch()) return font;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family)) continue;
        font.setFamily(family);
        if (QFontInfo(font).fixedPitch()) return font;
    }
    return font;
}

}  // namespace hoardwell
