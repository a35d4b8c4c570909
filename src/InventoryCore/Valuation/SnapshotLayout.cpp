/*
 * Finds the layout of a snapshot's JSON text without fully parsing it. It locates the "items"
 * array among the top-level members, steps through that array one object at a time to give each
 * object's byte extent, and checks that the rest of the text is a well-formed tail. A Scanner over
 * the text skips whitespace, strings, scalars and bracketed containers. Containers are scanned 16
 * bytes at a time using an SSE2 mask where that is available. Member names must hold no escapes,
 * and the functions answer nullopt, notFound or false on anything unexpected instead of
 * recovering.
 */
#include "InventoryCore/Valuation/SnapshotLayout.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hoardwell {

namespace {

// Sentinel offset for "no valid end": the largest size_t, which no real offset can reach.
constexpr size_t notFound = static_cast<size_t>(-1);
constexpr size_t blockSize = 16;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// One bit per byte of the 16 at `p` that is a quote, a backslash, a bracket or a control
// character (which strings may not hold).
uint32_t markedBytes(const char* p) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto is = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    // The unsigned minimum of a byte and 0x1F equals the byte only when the byte is at most 0x1F.
    // That marks every control character with one comparison.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
    const __m128i marked = _mm_or_si128(_mm_or_si128(_mm_or_si128(is('"'), is('\\')), _mm_or_si128(is('{'), is('}'))),
                                        _mm_or_si128(_mm_or_si128(is('['), is(']')), control));
    return static_cast<uint32_t>(_mm_movemask_epi8(marked));
#else
    // The portable fallback builds the same mask as the SSE2 path, one bit per byte in order.
    uint32_t mask = 0;
    for (size_t i = 0; i < blockSize; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == '"' || c == '\\' || c == '{' || c == '}' || c == '[' || c == ']' || c < 0x20) mask |= uint32_t{1} << i;
    }
    return mask;
#endif
}

// Holds a view of the text and never copies it. Every position is a byte offset into that view,
// and a position past the end reads as "not that character".
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    size_t skipSpace(size_t at) const {
        while (at < text_.size() && isSpace(text_[at])) ++at;
        return at;
    }

    bool is(size_t at, char c) const { return at < text_.size() && text_[at] == c; }

    // From the "{" or "[" at `at` to one past its closing bracket.
    size_t skipContainer(size_t at) const {
        // depth counts open brackets and returns to zero at the closing bracket that matches the
        // one at `at`.
        int64_t depth = 0;
        bool inString = false;
        size_t block = at;
        while (block < text_.size()) {
            uint32_t mask = markedBytes(text_.data() + block);
            // In the last, short block, bits for bytes beyond the text are cleared. With 5 bytes
            // left, the mask is ANDed with 0x1F.
            if (text_.size() - block < blockSize) mask &= (uint32_t{1} << (text_.size() - block)) - 1;
            size_t next = block + blockSize;
            while (mask != 0) {
                // The lowest set bit is the earliest marked byte, so marks are handled in text
                // order. The next line clears that bit.
                const auto bit = static_cast<size_t>(__builtin_ctz(mask));
                mask &= mask - 1;
                const char c = text_[block + bit];
                // Space (0x20) is never marked. A tab, newline or carriage return is allowed
                // between tokens, but any control byte inside a string, or any other control byte
                // anywhere, fails.
                if (static_cast<unsigned char>(c) < 0x20) {
                    if (inString || !isSpace(c)) return notFound;
                    continue;
                }
                if (inString) {
                    if (c == '"') {
                        inString = false;
                    } else if (c == '\\') {
                        // The escaped byte is skipped, in this block or at the start of the next.
                        if (bit + 1 == blockSize) next = block + blockSize + 1;
                        else mask &= ~(uint32_t{1} << (bit + 1));
                    }
                    continue;
                }
                // Outside a string, a marked byte is a quote, a bracket or a backslash. A
                // backslash there falls to the default case and fails. Brackets are not checked
                // for matching kind.
                switch (c) {
                    case '"': inString = true; break;
                    case '{':
                    case '[': ++depth; break;
                    case '}':
                    case ']':
                        // For {"a":[1]} at offset 0, the depth goes 1, 2, 1, 0, so the result is
                        // 9, one past the final "}".
                        if (--depth == 0) return block + bit + 1;
                        break;
                    default: return notFound;
                }
            }
            block = next;
        }
        return notFound;
    }

    // From the quote at `at` to one past the closing quote, for a string without escapes.
    size_t skipPlainString(size_t at) const {
        for (size_t i = at + 1; i < text_.size(); ++i) {
            if (text_[i] == '"') return i + 1;
            if (text_[i] == '\\') return notFound;
        }
        return notFound;
    }

    // A scalar is not checked. It runs up to whitespace, a comma or a closing bracket, and fails
    // only when it is empty.
    size_t skipValue(size_t at) const {
        if (is(at, '{') || is(at, '[')) return skipContainer(at);
        if (is(at, '"')) return skipString(at);
        size_t end = at;
        while (end < text_.size() && !isSpace(text_[end]) && text_[end] != ',' && text_[end] != '}' &&
               text_[end] != ']')
            ++end;
        return end == at ? notFound : end;
    }

private:
    // Unlike skipPlainString, this jumps over the byte after each backslash, so an escaped quote
    // does not end the string.
    size_t skipString(size_t at) const {
        for (size_t i = at + 1; i < text_.size(); ++i) {
            if (text_[i] == '"') return i + 1;
            if (text_[i] == '\\') ++i;
        }
        return notFound;
    }

    std::string_view text_;
};

// A member's name, from its quote at `at`, and where its value starts.
struct MemberHead {
    std::string_view name;
    size_t value = 0;
};

// For "ab": at 0, nameEnd is 4 and the name is the 2 bytes from offset 1. value is where the value
// starts, after the colon and any whitespace.
std::optional<MemberHead> memberHead(const Scanner& scan, std::string_view text, size_t at) {
    if (!scan.is(at, '"')) return std::nullopt;
    const size_t nameEnd = scan.skipPlainString(at);
    if (nameEnd == notFound) return std::nullopt;
    const size_t colon = scan.skipSpace(nameEnd);
    if (!scan.is(colon, ':')) return std::nullopt;
    return MemberHead{text.substr(at + 1, nameEnd - at - 2), scan.skipSpace(colon + 1)};
}

// After a member's value at `at`: the next member's start, or notFound at the top level's
// closing "}" (at `closing`); nothing on anything else.
std::optional<size_t> afterMember(const Scanner& scan, size_t at, size_t& closing) {
    // notFound inside the optional reports the object's end and sets `closing`. An empty optional
    // means neither a comma nor a "}" followed.
    at = scan.skipSpace(at);
    if (scan.is(at, '}')) {
        closing = at;
        return notFound;
    }
    if (!scan.is(at, ',')) return std::nullopt;
    return scan.skipSpace(at + 1);
}

// The members after the items, to the end of the text; false on anything unusual.
bool scanMembersAfterItems(const Scanner& scan, std::string_view text, size_t at) {
    size_t closing = 0;
    for (std::optional<size_t> next = afterMember(scan, at, closing);; next = afterMember(scan, at, closing)) {
        if (!next) return false;
        if (*next == notFound) break;
        const std::optional<MemberHead> member = memberHead(scan, text, *next);
        // A second "items" member is refused, so a tail that passes holds exactly one items array.
        if (!member || member->name == "items") return false;
        at = scan.skipValue(member->value);
        if (at == notFound) return false;
    }
    // Only whitespace may follow the top-level "}".
    return scan.skipSpace(closing + 1) == text.size();
}

}  // namespace

std::optional<size_t> findItemsArray(std::string_view text) {
    const Scanner scan(text);
    size_t at = scan.skipSpace(0);
    if (!scan.is(at, '{')) return std::nullopt;
    at = scan.skipSpace(at + 1);
    for (;;) {
        const std::optional<MemberHead> member = memberHead(scan, text, at);
        if (!member) return std::nullopt;
        if (member->name == "items") {
            // An "items" member that is not an array fails, and the offset returned is that of its
            // "[".
            if (!scan.is(member->value, '[')) return std::nullopt;
            return member->value;
        }
        at = scan.skipValue(member->value);
        if (at == notFound) return std::nullopt;
        size_t closing = 0;
        const std::optional<size_t> next = afterMember(scan, at, closing);
        // If the object ends before any "items" member appears, there is nothing to find.
        if (!next || *next == notFound) return std::nullopt;
        at = *next;
    }
}

// Each call returns the object's extent, whether the array has closed, and the offset just past
// the comma or the "]". That offset is where the next call starts.
std::optional<ItemsStep> stepThroughItems(std::string_view text, size_t at, bool first) {
    const Scanner scan(text);
    at = scan.skipSpace(at);
    // An empty array is accepted only on the first step. A "]" right after a comma fails the "{"
    // check below.
    if (first && scan.is(at, ']')) return ItemsStep{std::nullopt, true, at + 1};
    if (!scan.is(at, '{')) return std::nullopt;
    const size_t end = scan.skipContainer(at);
    if (end == notFound) return std::nullopt;
    const size_t next = scan.skipSpace(end);
    if (scan.is(next, ']')) return ItemsStep{TextExtent{at, end}, true, next + 1};
    if (!scan.is(next, ',')) return std::nullopt;
    return ItemsStep{TextExtent{at, end}, false, next + 1};
}

bool isSnapshotRest(std::string_view text, size_t itemsArray) {
    // The items array must sit at the same offset findItemsArray reports and be written exactly as
    // "[]" with no space inside. Then everything after it must be well-formed further members that
    // close the object.
    if (findItemsArray(text) != itemsArray || text.substr(itemsArray, 2) != "[]") return false;
    return scanMembersAfterItems(Scanner(text), text, itemsArray + 2);
}

}  // namespace hoardwell
