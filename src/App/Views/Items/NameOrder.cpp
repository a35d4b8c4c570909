#include "App/Views/Items/NameOrder.h"

#include <unicode/coll.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <numeric>
#include <string>

namespace hoardwell {

NameOrder::NameOrder(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(icu::Locale(locale.name().toLatin1().constData()), status));
    if (U_FAILURE(status) || !collator_) {
        status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (!collator_) return;
    collator_->setStrength(icu::Collator::SECONDARY);  // letters and accents count, case does not
    collator_->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
}

NameOrder::~NameOrder() = default;

std::vector<int> NameOrder::ranks(const std::vector<std::string_view>& names) const {
    // One sort key per name, all in one buffer, so sorting compares bytes that lie together.
    std::string keys;
    std::vector<std::pair<size_t, size_t>> spans;
    spans.reserve(names.size());
    std::string key(64, '\0');
    for (std::string_view name : names) {
        int32_t length = 0;
        if (collator_) {
            const icu::UnicodeString text =
                icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
            length = collator_->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
            if (length > static_cast<int32_t>(key.size())) {
                key.resize(static_cast<size_t>(length));
                length = collator_->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()), length);
            }
        }
        spans.emplace_back(keys.size(), static_cast<size_t>(length));
        keys.append(key.data(), static_cast<size_t>(length));
    }
    const auto keyOf = [&](int index) {
        const auto [offset, length] = spans[static_cast<size_t>(index)];
        return std::string_view(keys).substr(offset, length);
    };
    std::vector<int> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keyOf(a) < keyOf(b); });
    std::vector<int> ranks(names.size(), 0);
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && keyOf(order[i - 1]) != keyOf(order[i])) ++rank;
        ranks[static_cast<size_t>(order[i])] = rank;
    }
    return ranks;
}

}  // namespace hoardwell
