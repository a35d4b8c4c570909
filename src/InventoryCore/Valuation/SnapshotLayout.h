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

// The same scan in steps, for a text read piece by piece; each step gives nothing when the
// text ends before the step does, or holds something else. First, where the top level's
// "items" array opens (its "["), after the members before it.
std::optional<size_t> findItemsArray(std::string_view text);

// Then, from just after the "[" (`first`) or after the "," following an element: the next
// element, if any, and whether the "]" closing the array follows it; `next` is where the
// next step starts: after the "," or after the "]".
struct ItemsStep {
    std::optional<SnapshotLayout::Extent> item;
    bool closesArray = false;
    size_t next = 0;
};
std::optional<ItemsStep> stepThroughItems(std::string_view text, size_t at, bool first);

// Whether `text` is the rest of a snapshot with its items array emptied: the form above,
// with "[]" at `itemsArray` as its only items member.
bool isSnapshotRest(std::string_view text, size_t itemsArray);

}  // namespace hoardwell
