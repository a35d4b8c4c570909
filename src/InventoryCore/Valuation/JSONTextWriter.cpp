#include "InventoryCore/Valuation/JSONTextWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/Numbers.h"
#include "Platform/UTF8.h"

namespace hoardwell {

namespace {

// For each byte below 0x80: the escape that replaces it, or nothing when it is written as is.
constexpr std::array<std::string_view, 128> asciiEscapes = [] {
    std::array<std::string_view, 128> escapes{};
    constexpr std::string_view control[32] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
    for (size_t c = 0; c < 32; ++c) escapes[c] = control[c];
    escapes['"'] = "\\\"";
    escapes['\\'] = "\\\\";
    return escapes;
}();

// Bytes that are not copied as they are: those with an escape, and those of multi-byte
// characters, which need their UTF-8 checked.
constexpr std::array<bool, 256> needsCare = [] {
    std::array<bool, 256> care{};
    for (size_t c = 0; c < 256; ++c) care[c] = c >= 0x80 || !asciiEscapes[c].empty();
    return care;
}();

// The longest text one byte of valid UTF-8 can become.
constexpr size_t maxEscapedBytes = 6;

// Writes valid UTF-8 `text` escaped at `out`, which has room for maxEscapedBytes per byte;
// returns the end.
char* writeEscaped(char* out, std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || asciiEscapes[byte].empty()) {
            *out++ = c;
            continue;
        }
        const std::string_view escape = asciiEscapes[byte];
        std::memcpy(out, escape.data(), escape.size());
        out += escape.size();
    }
    return out;
}

constexpr std::string_view spaces = "                ";  // a block of 16

// Pieces of text written into a string.
constexpr size_t stringPieceBytes = size_t{16} << 10;

template <typename Integer>
char* writeDigits(char* out, Integer value) {
    return std::to_chars(out, out + 24, value).ptr;
}


// Copies the bytes of `text` that need no care to `out`, as far as the first that does;
// returns how many it copied.
size_t copyPlain(char* out, std::string_view text) {
    size_t copied = 0;
#if defined(__SSE2__)
    // Sixteen at a time: as signed bytes, control characters and the bytes of multi-byte
    // characters are all below a space.
    for (; copied + 16 <= text.size(); copied += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + copied));
        const __m128i care = _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(' ')),
                                          _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
        if (_mm_movemask_epi8(care) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + copied), bytes);
    }
#endif
    // Then eight at a time, the same test on the bytes of one word.
    constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    const auto hasByteBelow = [](uint64_t word, uint8_t limit) { return (word - ones * limit) & ~word & highs; };
    for (; copied + 8 <= text.size(); copied += 8) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + copied, 8);
        if (((word & highs) | hasByteBelow(word, ' ') | hasByteBelow(word ^ (ones * '"'), 1) |
             hasByteBelow(word ^ (ones * '\\'), 1)) != 0)
            break;
        std::memcpy(out + copied, &word, 8);
    }
    while (copied < text.size() && !needsCare[static_cast<unsigned char>(text[copied])]) {
        out[copied] = text[copied];
        ++copied;
    }
    return copied;
}

}  // namespace

void appendJSONString(std::string& out, std::string_view text) {
    // Into a string, the writer hands each complete outermost value on at once.
    JSONTextWriter(out).string(text);
}

JSONTextWriter::JSONTextWriter(std::string& out)
    : JSONTextWriter([&out](std::string_view piece) { out.append(piece); }, stringPieceBytes) {
    handOverValues_ = true;
}

JSONTextWriter::JSONTextWriter(Sink sink, size_t pieceBytes)
    : sink_(std::move(sink)),
      capacity_(pieceBytes),
      buffer_(std::make_unique_for_overwrite<char[]>(pieceBytes)),
      cursor_(buffer_.get()) {}

JSONTextWriter::~JSONTextWriter() = default;

void JSONTextWriter::handOver() {
    if (cursor_ == buffer_.get()) return;
    sink_(std::string_view(buffer_.get(), static_cast<size_t>(cursor_ - buffer_.get())));
    cursor_ = buffer_.get();
}

void JSONTextWriter::finish() { handOver(); }

inline char* JSONTextWriter::room(size_t bytes) {
    if (static_cast<size_t>(buffer_.get() + capacity_ - cursor_) >= bytes) [[likely]]
        return cursor_;
    return roomAfterHandOver(bytes);
}

char* JSONTextWriter::roomAfterHandOver(size_t bytes) {
    handOver();
    if (bytes > capacity_) {
        capacity_ = bytes;
        buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
        cursor_ = buffer_.get();
    }
    return cursor_;
}

void JSONTextWriter::put(std::string_view bytes) {
    char* out = room(bytes.size());
    std::memcpy(out, bytes.data(), bytes.size());
    cursor_ = out + bytes.size();
}

void JSONTextWriter::putString(std::string_view text) {
    char* out = room(text.size() + 2);
    *out = '"';
    const size_t copied = copyPlain(out + 1, text);
    if (copied == text.size()) {
        out[copied + 1] = '"';
        cursor_ = out + copied + 2;
        return;
    }
    const std::string repaired = isValidUTF8(text) ? std::string() : replacingInvalidUTF8(text);
    std::string_view valid = repaired.empty() ? text : std::string_view(repaired);
    // A long text is handed on in parts, so the buffer stays bounded.
    constexpr size_t part = 4096;
    ++cursor_;
    while (!valid.empty()) {
        size_t length = std::min(part, valid.size());
        // A part ends on a character's first byte, so no character is split.
        while (length < valid.size() && (static_cast<unsigned char>(valid[length]) & 0xC0) == 0x80) ++length;
        cursor_ = writeEscaped(room(maxEscapedBytes * length), valid.substr(0, length));
        valid.remove_prefix(length);
    }
    *room(1) = '"';
    ++cursor_;
}

// Room the comma, line break and indentation before a member or an element may take.
size_t JSONTextWriter::separatorRoom() const { return 2 + static_cast<size_t>(depth_) * 2 + spaces.size(); }

char* JSONTextWriter::writeSeparator(char* out) {
    if (!containerEmpty_) *out++ = ',';
    containerEmpty_ = false;
    return writeNewLine(out);
}

char* JSONTextWriter::writeNewLine(char* out) const {
    // Spaces go in whole blocks, the last one partly written over later.
    const size_t indent = static_cast<size_t>(depth_) * 2;
    *out++ = '\n';
    for (size_t done = 0; done < indent; done += spaces.size()) std::memcpy(out + done, spaces.data(), spaces.size());
    return out + indent;
}

void JSONTextWriter::beginValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (depth_ == 0) return;
    cursor_ = writeSeparator(room(separatorRoom()));
}

void JSONTextWriter::endValue() {
    if (depth_ == 0 && handOverValues_) handOver();
}

void JSONTextWriter::key(std::string_view name) {
    writeKey(name);
    afterKey_ = true;
}

void JSONTextWriter::member(std::string_view name, int64_t value) {
    writeKey(name);
    cursor_ = writeDigits(room(24), value);
}

void JSONTextWriter::member(std::string_view name, std::string_view text) {
    writeKey(name);
    putString(text);
}

void JSONTextWriter::writeKey(std::string_view name) {
    constexpr std::string_view colon = "\" : ";
    char* out = writeSeparator(room(separatorRoom() + name.size() + 1 + colon.size()));
    *out = '"';
    const size_t copied = copyPlain(out + 1, name);
    if (copied == name.size()) {
        std::memcpy(out + 1 + copied, colon.data(), colon.size());
        cursor_ = out + 1 + copied + colon.size();
    } else {
        cursor_ = out;
        putString(name);
        put(" : ");
    }
}

void JSONTextWriter::open(char bracket) {
    beginValue();
    put(std::string_view(&bracket, 1));
    ++depth_;
    containerEmpty_ = true;
}

void JSONTextWriter::close(char bracket) {
    --depth_;
    if (!containerEmpty_) cursor_ = writeNewLine(room(separatorRoom()));
    put(std::string_view(&bracket, 1));
    containerEmpty_ = false;
    endValue();
}

void JSONTextWriter::beginObject() { open('{'); }
void JSONTextWriter::endObject() { close('}'); }
void JSONTextWriter::beginArray() { open('['); }
void JSONTextWriter::endArray() { close(']'); }

void JSONTextWriter::string(std::string_view text) {
    beginValue();
    putString(text);
    endValue();
}


void JSONTextWriter::integer(int64_t value) {
    beginValue();
    cursor_ = writeDigits(room(24), value);
    endValue();
}

void JSONTextWriter::unsignedInteger(uint64_t value) {
    beginValue();
    cursor_ = writeDigits(room(24), value);
    endValue();
}

void JSONTextWriter::real(double value) {
    beginValue();
    put(std::isfinite(value) ? shortestText(value) : "null");
    endValue();
}

void JSONTextWriter::boolean(bool value) {
    beginValue();
    put(value ? "true" : "false");
    endValue();
}

void JSONTextWriter::null() {
    beginValue();
    put("null");
    endValue();
}

}  // namespace hoardwell
