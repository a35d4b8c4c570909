#pragma once

#include <QLocale>
#include <QString>

namespace hoardwell {

// Finds a query in names ignoring case the way the user's locale sees it: both sides are
// case-folded in full ("Straße" contains "STRASSE"), with the dotted and dotless i kept
// apart in Turkish and Azerbaijani.
class NameMatcher {
public:
    explicit NameMatcher(const QLocale& locale = QLocale());

    QString folded(const QString& text) const;

private:
    bool turkic_;
};

}  // namespace hoardwell
