/*
 * Lowercases, title-cases and compares text with the rules of ICU's root locale, so results do not
 * depend on the user's locale. Lowercasing pure ASCII skips ICU.
 */
#include "Platform/UnicodeCase.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

namespace hoardwell {

namespace {

bool isASCII(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

std::string lowercased(std::string_view text) {
    // ASCII-only text is lowercased by hand, which matches ICU's result without converting to
    // UTF-16.
    if (isASCII(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    std::string out;
    unicode(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

std::string capitalized(std::string_view text) {
    std::string out;
    // With a null break iterator, ICU title-cases at word starts and lowercases the rest of each
    // word.
    unicode(text).toTitle(nullptr, icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // Compares full default case folds, so "Straße" and "STRASSE" match.
    return unicode(a).caseCompare(unicode(b), U_FOLD_CASE_DEFAULT) == 0;
}

}  // namespace hoardwell
