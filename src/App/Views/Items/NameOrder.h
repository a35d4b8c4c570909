#pragma once

#include <QLocale>
#include <memory>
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

    // Each UTF-8 name's place in that order; names the order holds equal share one.
    std::vector<int> ranks(const std::vector<std::string_view>& names) const;

private:
    std::unique_ptr<icu::Collator> collator_;
};

}  // namespace hoardwell
