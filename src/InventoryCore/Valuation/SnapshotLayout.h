#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace hoardwell {

// Where the parts of snapshot.json lie, as a quick scan of its brackets and strings finds
// them without parsing: the items array and each of its elements.
struct SnapshotLayout {
    struct Extent {
        size_t begin = 0;
        size_t end = 0;  // one past the last byte
    };
    Extent itemsArray;           // from its "[" to its "]", both included
    std::vector<Extent> items;   // each element, an object from its "{" to its "}"
};

// The layout of a text whose top level is an object with member names free of escapes and
// exactly one "items" member, an array of objects; nothing for any other text. The scan
// checks only that strings end and brackets balance, so the parts still need parsing.
// The text must be followed in memory by 16 readable bytes of any value.
std::optional<SnapshotLayout> scanSnapshotLayout(std::string_view text);

}  // namespace hoardwell
