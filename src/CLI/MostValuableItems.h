#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "InventoryCore/Valuation/InventorySnapshot.h"

namespace hoardwell::cli {

// The most valuable of the items handed over that match, up to a limit, held without
// holding the others: most valuable first, items of equal value in the snapshot's order.
class MostValuableItems {
public:
    MostValuableItems(std::function<bool(const ValuedItem&)> matches, size_t limit);

    // Items come in the snapshot's order; index 0 starts over.
    void take(size_t index, ValuedItem&& item);

    size_t matching() const { return matching_; }

    // Best first.
    std::vector<ValuedItem> best() &&;

private:
    struct Entry {
        int64_t value;
        size_t index;
        ValuedItem item;
    };

    std::function<bool(const ValuedItem&)> matches_;
    size_t limit_;
    size_t matching_ = 0;
    // A heap with the least valuable kept item in front.
    std::vector<Entry> kept_;
};

}  // namespace hoardwell::cli
