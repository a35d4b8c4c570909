#include "VarnelUpdates/UpdateFramework/BuildNumber.h"

#include <algorithm>

#include "Platform/Numbers.h"

namespace hoardwell::updates {

std::optional<BuildNumber> BuildNumber::parse(std::string_view text) {
    BuildNumber number;
    size_t start = 0;
    for (;;) {
        size_t dot = text.find('.', start);
        auto part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        auto value = parseInt64(part);
        if (!value) return std::nullopt;
        number.parts_.push_back(*value);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return number;
}

std::strong_ordering operator<=>(const BuildNumber& a, const BuildNumber& b) {
    size_t count = std::max(a.parts_.size(), b.parts_.size());
    for (size_t index = 0; index < count; ++index) {
        int64_t left = index < a.parts_.size() ? a.parts_[index] : 0;
        int64_t right = index < b.parts_.size() ? b.parts_[index] : 0;
        if (auto order = left <=> right; order != 0) return order;
    }
    return std::strong_ordering::equal;
}

}  // namespace hoardwell::updates
