#include "CLI/MostValuableItems.h"

#include <algorithm>

namespace hoardwell::cli {

namespace {

template <typename Entry>
bool better(const Entry& a, const Entry& b) {
    return a.value != b.value ? a.value > b.value : a.index < b.index;
}

}  // namespace

MostValuableItems::MostValuableItems(std::function<bool(const ValuedItem&)> matches, size_t limit)
    : matches_(std::move(matches)), limit_(limit) {}

void MostValuableItems::take(size_t index, ValuedItem&& item) {
    if (index == 0) {
        matching_ = 0;
        kept_.clear();
    }
    if (!matches_(item)) return;
    ++matching_;
    if (limit_ == 0) return;
    Entry entry{item.value, index, {}};
    const auto order = [](const Entry& a, const Entry& b) { return better(a, b); };
    if (kept_.size() < limit_) {
        entry.item = std::move(item);
        kept_.push_back(std::move(entry));
        std::push_heap(kept_.begin(), kept_.end(), order);
        return;
    }
    if (!better(entry, kept_.front())) return;
    std::pop_heap(kept_.begin(), kept_.end(), order);
    entry.item = std::move(item);
    kept_.back() = std::move(entry);
    std::push_heap(kept_.begin(), kept_.end(), order);
}

std::vector<ValuedItem> MostValuableItems::best() && {
    std::sort(kept_.begin(), kept_.end(), [](const Entry& a, const Entry& b) { return better(a, b); });
    std::vector<ValuedItem> items;
    items.reserve(kept_.size());
    for (Entry& entry : kept_) items.push_back(std::move(entry.item));
    return items;
}

}  // namespace hoardwell::cli
