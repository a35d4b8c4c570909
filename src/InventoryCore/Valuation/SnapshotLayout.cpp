#include "InventoryCore/Valuation/SnapshotLayout.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hoardwell {

namespace {

constexpr size_t notFound = static_cast<size_t>(-1);
constexpr size_t blockSize = 16;

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// One bit per byte of the 16 at `p` that is a quote, a backslash, a bracket or a control
// character (which strings may not hold).
uint32_t markedBytes(const char* p) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto is = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
    const __m128i marked = _mm_or_si128(_mm_or_si128(_mm_or_si128(is('"'), is('\\')), _mm_or_si128(is('{'), is('}'))),
                                        _mm_or_si128(_mm_or_si128(is('['), is(']')), control));
    return static_cast<uint32_t>(_mm_movemask_epi8(marked));
#else
    uint32_t mask = 0;
    for (size_t i = 0; i < blockSize; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c == '"' || c == '\\' || c == '{' || c == '}' || c == '[' || c == ']' || c < 0x20) mask |= uint32_t{1} << i;
    }
    return mask;
#endif
}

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
        int64_t depth = 0;
        bool inString = false;
        size_t block = at;
        while (block < text_.size()) {
            uint32_t mask = markedBytes(text_.data() + block);
            if (text_.size() - block < blockSize) mask &= (uint32_t{1} << (text_.size() - block)) - 1;
            size_t next = block + blockSize;
            while (mask != 0) {
                const auto bit = static_cast<size_t>(__builtin_ctz(mask));
                mask &= mask - 1;
                const char c = text_[block + bit];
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
                switch (c) {
                    case '"': inString = true; break;
                    case '{':
                    case '[': ++depth; break;
                    case '}':
                    case ']':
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
    size_t skipString(size_t at) const {
        for (size_t i = at + 1; i < text_.size(); ++i) {
            if (text_[i] == '"') return i + 1;
            if (text_[i] == '\\') ++i;
        }
        return notFound;
    }

    std::string_view text_;
};

// The elements of the array at `at`, each an object; false for anything else.
bool scanItems(const Scanner& scan, size_t at, SnapshotLayout& layout) {
    layout.itemsArray.begin = at;
    size_t next = scan.skipSpace(at + 1);
    if (!scan.is(next, ']')) {
        for (;;) {
            if (!scan.is(next, '{')) return false;
            const size_t end = scan.skipContainer(next);
            if (end == notFound) return false;
            layout.items.push_back({next, end});
            next = scan.skipSpace(end);
            if (scan.is(next, ']')) break;
            if (!scan.is(next, ',')) return false;
            next = scan.skipSpace(next + 1);
        }
    }
    layout.itemsArray.end = next + 1;
    return true;
}

}  // namespace

std::optional<SnapshotLayout> scanSnapshotLayout(std::string_view text) {
    const Scanner scan(text);
    SnapshotLayout layout;
    bool foundItems = false;
    size_t at = scan.skipSpace(0);
    if (!scan.is(at, '{')) return std::nullopt;
    at = scan.skipSpace(at + 1);
    for (;;) {
        if (!scan.is(at, '"')) return std::nullopt;
        const size_t nameEnd = scan.skipPlainString(at);
        if (nameEnd == notFound) return std::nullopt;
        const std::string_view name = text.substr(at + 1, nameEnd - at - 2);
        at = scan.skipSpace(nameEnd);
        if (!scan.is(at, ':')) return std::nullopt;
        at = scan.skipSpace(at + 1);
        if (name == "items") {
            if (foundItems || !scan.is(at, '[') || !scanItems(scan, at, layout)) return std::nullopt;
            foundItems = true;
            at = layout.itemsArray.end;
        } else {
            at = scan.skipValue(at);
            if (at == notFound) return std::nullopt;
        }
        at = scan.skipSpace(at);
        if (scan.is(at, '}')) break;
        if (!scan.is(at, ',')) return std::nullopt;
        at = scan.skipSpace(at + 1);
    }
    if (!foundItems || scan.skipSpace(at + 1) != text.size()) return std::nullopt;
    return layout;
}

}  // namespace hoardwell
