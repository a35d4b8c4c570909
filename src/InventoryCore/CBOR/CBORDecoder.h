#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "InventoryCore/CBOR/CBORError.h"
#include "InventoryCore/CBOR/CBORValue.h"

namespace hoardwell {

// Decodes one CBOR data item (RFC 8949) from a byte sequence; bytes after it are not
// examined. Lenient: tags are dropped, indefinite lengths accepted, byte strings read as
// text. Lengths from the input are checked against the remaining bytes before anything is
// set aside for them. Throws CBORError.
//
// Besides decode(), the decoder can be walked item by item, so a reader can pick what it
// needs out of a large map without building the whole tree; every step fails exactly as
// decode() would at the same byte.
class CBORDecoder {
public:
    static constexpr int maxNestingDepth = 512;

    static CBORValue decode(std::string_view bytes);
    // IEEE 754 binary16; every NaN becomes the positive quiet NaN.
    static double halfFloat(uint16_t bits);

    explicit CBORDecoder(std::string_view bytes) : bytes_(bytes) {}

    size_t index() const { return index_; }
    size_t remaining() const { return bytes_.size() - index_; }

    // The major type of the item at the read position; fails at the end of the input.
    uint8_t nextMajorType() const {
        if (index_ >= bytes_.size()) failAtEnd();
        return static_cast<uint8_t>(static_cast<unsigned char>(bytes_[index_]) >> 5);
    }
    // The whole item at the read position.
    CBORValue item();
    // The item at the read position as item().integer() gives it, without building it.
    std::optional<int64_t> integer() {
        if (nextMajorType() > 1) return item().integer();
        Head h = head();
        return integerAfterHead(h);
    }
    // Passes over the item at the read position, failing where item() would.
    void skip();

    // Reads the head of a map (major type 5) at the read position: the number of pairs, or
    // nothing for an indefinite length. Counts one level of nesting until leaveContainer().
    std::optional<uint64_t> enterMap() {
        const size_t start = index_;
        Head h = head();
        enter(start);
        return h.argument;
    }
    // Skips a tag head (major type 6) at the read position; counts one level of nesting.
    void enterTag();
    void leaveContainer() { --depth_; }
    // Inside an indefinite map or array: consumes the break byte when it stands at the read
    // position. Fails at the end of the input.
    bool atBreak() {
        if (index_ >= bytes_.size()) failAtEnd();
        if (static_cast<unsigned char>(bytes_[index_]) != breakByte) return false;
        ++index_;
        return true;
    }
    // One map key, turned into its text.
    std::string key();
    // The same text; it points into the input when the key is a valid UTF-8 string there,
    // otherwise into storage.
    std::string_view key(std::string& storage);
    // A byte or text string (major type 2 or 3) at the read position, its bytes as they are.
    // The result points into the input, or into joined when the string comes in chunks.
    std::string_view stringBytes(std::string& joined) {
        Head h = head();
        return stringAfterHead(h, joined);
    }

private:
    static constexpr uint8_t breakByte = 0xFF;
    static constexpr uint8_t indefiniteLength = 31;

    struct Head {
        uint8_t majorType;
        uint8_t info;
        std::optional<uint64_t> argument;  // nothing for an indefinite length
    };

    Head head() {
        if (index_ >= bytes_.size()) failAtEnd();
        const uint8_t initial = static_cast<unsigned char>(bytes_[index_++]);
        const uint8_t info = initial & 0x1F;
        Head h{static_cast<uint8_t>(initial >> 5), info, std::nullopt};
        if (info != indefiniteLength) h.argument = argument(info);
        return h;
    }
    int64_t integerAfterHead(const Head& h) {
        if (h.majorType == 0) {
            if (!h.argument || *h.argument > maxInt64) failHere("bad unsigned integer");
            return static_cast<int64_t>(*h.argument);
        }
        if (!h.argument || *h.argument >= maxInt64) failHere("bad negative integer");
        return -1 - static_cast<int64_t>(*h.argument);
    }
    uint64_t argument(uint8_t info) {
        if (info < 24) return info;
        const size_t length = size_t{1} << ((info - 24) & 3);
        if (info > 27 || bytes_.size() - index_ < length) failArgument(info);
        uint64_t value = 0;
        for (size_t i = 0; i < length; ++i) value = value << 8 | static_cast<unsigned char>(bytes_[index_ + i]);
        index_ += length;
        return value;
    }
    std::string_view take(uint64_t length) {
        if (bytes_.size() - index_ < length) failHere("truncated string");
        std::string_view taken = bytes_.substr(index_, static_cast<size_t>(length));
        index_ += static_cast<size_t>(length);
        return taken;
    }
    std::string_view stringAfterHead(const Head& h, std::string& joined) {
        return h.argument ? take(*h.argument) : joinedChunks(joined);
    }
    std::string_view joinedChunks(std::string& joined);
    CBORValue simpleValue(uint8_t info);
    void enter(size_t itemOffset) {
        if (++depth_ > maxNestingDepth) failTooDeep(itemOffset);
    }
    [[noreturn]] void fail(size_t offset, std::string message) const;
    [[noreturn]] void failAtEnd() const;
    [[noreturn]] void failArgument(uint8_t info) const;
    [[noreturn]] void failHere(const char* message) const;
    [[noreturn]] void failTooDeep(size_t itemOffset) const;

    static constexpr uint64_t maxInt64 = static_cast<uint64_t>(INT64_MAX);

    std::string_view bytes_;
    size_t index_ = 0;
    int depth_ = 0;
};

}  // namespace hoardwell
