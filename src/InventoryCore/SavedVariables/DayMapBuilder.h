#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "InventoryCore/Account/DayMap.h"

namespace hoardwell {

// Gathers the pairs of one Auctionator day map in the order they are read and settles them
// into a DayMap at the end. Days mostly come in ascending order and go straight in; the rest
// wait and are sorted in once, so a map of any length and order costs n log n, not a shift
// of every later day or a search of every earlier key per pair.
//
// A later pair with the same key replaces the earlier one, also when it has no amount and
// the day is then left out. A plain key (an integer, or text that is its day's own decimal
// text) is the same key as any other plain key of its day; another text ("+5", "07") only
// as the same text. Where several keys read as the same day, a plain key's amount is kept,
// else that of the other text that came first and kept an amount.
class DayMapBuilder {
public:
    struct DayAmount {
        int64_t day;
        std::optional<int64_t> amount;
    };

    // At most this many days are expected; a hint, taken from the input.
    void reserve(size_t days) { days_.reserve(days); }

    void addPlain(int64_t day, std::optional<int64_t> amount);
    void addOther(int64_t day, std::string_view text, std::optional<int64_t> amount);

    DayMap take();

private:
    struct OtherPair {
        int64_t day;
        std::string text;
        std::optional<int64_t> amount;
        size_t order;
    };

    void settleLatePairs();
    void settleOtherPairs();

    DayMap days_;                  // plain days that came in ascending order
    std::vector<DayAmount> late_;  // plain pairs at or below the largest day so far
    std::vector<OtherPair> others_;
};

}  // namespace hoardwell
