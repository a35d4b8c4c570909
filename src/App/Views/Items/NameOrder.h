#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QLocale>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Collator;
U_NAMESPACE_END

namespace hoardwell {

// Names in the order of the user's locale, ignoring case and reading digits as numbers
// ("Item 9" before "Item 10").
class NameOrder {
public:
    explicit NameOrder(const QLocale& locale = QLocale());
    ~NameOrder();

    // Each UTF-8 name's place in that order; names the order holds equal share one. Names
    // all ranked by the call before (every revaluation of the same items, or one list of
    // them) are looked up rather than collated again; the ranks then need not be dense.
    std::vector<int> ranks(const std::vector<std::string_view>& names);

private:
    std::vector<int> rankAfresh(const std::vector<std::string_view>& names);
    void remember(const std::vector<std::string_view>& names, const std::vector<int>& ranks);

    std::unique_ptr<icu::Collator> collator_;
    std::string knownNames_;              // the names ranked last, end to end
    QHash<QByteArrayView, int> known_;    // their ranks, by views into knownNames_
};

}  // namespace hoardwell
