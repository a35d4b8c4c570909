#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace hoardwell {

// Where the parts of snapshot.json lie, as a quick scan of its brackets and strings finds
// them without parsing, step by step for a text read piece by piece. Each step gives
// nothing when the text ends before the step does, or holds anything but what it expects:
// a top level that is an object with member names free of escapes and exactly one "items"
// member, an array of objects. The scan checks only that strings end and hold no control
// characters and that brackets balance, so the parts still need parsing. The text must be
// followed in memory by 16 readable bytes of any value.

// A part of a text: from `begin` to one past its last byte.
struct TextExtent {
    size_t begin = 0;
    size_t end = 0;
};

// First, where the top level's "items" array opens (its "["), after the members before it.
std::optional<size_t> findItemsArray(std::string_view text);

// Then, from just after the "[" (`first`) or after the "," following an element: the next
// element, if any, and whether the "]" closing the array follows it; `next` is where the
// next step starts: after the "," or after the "]".
struct ItemsStep {
    std::optional<TextExtent> item;
    bool closesArray = false;
    size_t next = 0;
};
std::optional<ItemsStep> stepThroughItems(std::string_view text, size_t at, bool first);

// Whether `text` is the rest of a snapshot with its items array emptied: the form above,
// with "[]" at `itemsArray` as its only items member.
bool isSnapshotRest(std::string_view text, size_t itemsArray);

}  // namespace hoardwell
