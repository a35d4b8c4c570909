/*
 * Case-folds text through ICU for caseless matching; Turkish and Azerbaijani locales get the
 * Turkic folding of the dotted and dotless i.
 */
#include "App/Views/Items/NameMatcher.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace hoardwell {

NameMatcher::NameMatcher(const QLocale& locale)
    : turkic_(locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani) {}

QString NameMatcher::folded(const QString& text) const {
    // QString and ICU both hold UTF-16, so the text is handed over by length with no transcoding.
    icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    unicode.foldCase(turkic_ ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
    return QString(reinterpret_cast<const QChar*>(unicode.getBuffer()), unicode.length());
}

}  // namespace hoardwell
