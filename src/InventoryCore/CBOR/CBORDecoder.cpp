#include "InventoryCore/CBOR/CBORDecoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/Numbers.h"
#include "Platform/UTF8.h"

namespace hoardwell {

namespace {

constexpr size_t maxReservedItems = 65536;

uint64_t bigEndian(std::string_view bytes) {
    uint64_t value = 0;
    for (char c : bytes) value = value << 8 | static_cast<unsigned char>(c);
    return value;
}

std::string textOf(std::string_view bytes) {
    return isValidUTF8(bytes) ? std::string(bytes) : replacingInvalidUTF8(bytes);
}

}  // namespace

CBORValue CBORDecoder::decode(std::string_view bytes) {
    CBORDecoder decoder(bytes);
    return decoder.item();
}

double CBORDecoder::halfFloat(uint16_t bits) {
    const bool negative = bits & 0x8000;
    const int exponent = (bits >> 10) & 0x1F;
    const int fraction = bits & 0x3FF;
    double magnitude;
    if (exponent == 0) {
        magnitude = std::ldexp(fraction, -24);
    } else if (exponent == 31) {
        if (fraction != 0) return std::numeric_limits<double>::quiet_NaN();
        magnitude = std::numeric_limits<double>::infinity();
    } else {
        magnitude = std::ldexp(1.0 + fraction / 1024.0, exponent - 15);
    }
    return negative ? -magnitude : magnitude;
}

CBORValue CBORDecoder::item() {
    const size_t start = index_;
    if (nextMajorType() == 7) {
        uint8_t info = static_cast<unsigned char>(bytes_[index_++]) & 0x1F;
        return simpleValue(info);
    }
    Head h = head();
    switch (h.majorType) {
        case 0:
        case 1: return CBORValue::integer(integerAfterHead(h));
        case 2:
        case 3: {
            std::string joined;
            return CBORValue::text(textOf(stringAfterHead(h, joined)));
        }
        case 4: {
            enter(start);
            CBORValue::Array items;
            if (h.argument) {
                items.reserve(static_cast<size_t>(std::min<uint64_t>(*h.argument, maxReservedItems)));
                for (uint64_t i = 0; i < *h.argument; ++i) items.push_back(item());
            } else {
                while (!atBreak()) items.push_back(item());
            }
            leaveContainer();
            return CBORValue::array(std::move(items));
        }
        case 5: {
            enter(start);
            std::vector<CBORMap::Pair> pairs;
            auto readPair = [&] {
                std::string name = key();
                pairs.emplace_back(std::move(name), item());
            };
            if (h.argument) {
                pairs.reserve(static_cast<size_t>(std::min<uint64_t>(*h.argument, maxReservedItems)));
                for (uint64_t i = 0; i < *h.argument; ++i) readPair();
            } else {
                while (!atBreak()) readPair();
            }
            leaveContainer();
            return CBORValue::map(CBORMap(std::move(pairs)));
        }
        default: {
            enter(start);
            CBORValue tagged = item();
            leaveContainer();
            return tagged;
        }
    }
}

void CBORDecoder::skip() {
    const size_t start = index_;
    if (nextMajorType() == 7) {
        uint8_t info = static_cast<unsigned char>(bytes_[index_++]) & 0x1F;
        simpleValue(info);
        return;
    }
    Head h = head();
    switch (h.majorType) {
        case 0:
        case 1: integerAfterHead(h); return;
        case 2:
        case 3: {
            std::string joined;
            stringAfterHead(h, joined);
            return;
        }
        case 4:
        case 5: {
            enter(start);
            // A map item is a key and a value; keys fail as values do.
            const uint64_t itemsPerEntry = h.majorType == 5 ? 2 : 1;
            if (h.argument) {
                for (uint64_t i = 0; i < *h.argument; ++i)
                    for (uint64_t j = 0; j < itemsPerEntry; ++j) skip();
            } else {
                while (!atBreak())
                    for (uint64_t j = 0; j < itemsPerEntry; ++j) skip();
            }
            leaveContainer();
            return;
        }
        default:
            enter(start);
            skip();
            leaveContainer();
    }
}

void CBORDecoder::enterTag() {
    const size_t start = index_;
    head();
    enter(start);
}

std::string CBORDecoder::key() {
    std::string storage;
    std::string_view text = key(storage);
    return text.data() == storage.data() ? std::move(storage) : std::string(text);
}

std::string_view CBORDecoder::key(std::string& storage) {
    uint8_t major = nextMajorType();
    if (major == 2 || major == 3) {
        std::string_view bytes = stringBytes(storage);
        if (isValidUTF8(bytes)) return bytes;
        storage = replacingInvalidUTF8(bytes);
    } else {
        storage = cborKeyText(item());
    }
    return storage;
}

std::string_view CBORDecoder::joinedChunks(std::string& joined) {
    joined.clear();
    while (!atBreak()) {
        const uint8_t info = static_cast<unsigned char>(bytes_[index_++]) & 0x1F;
        if (info == indefiniteLength) fail(index_, "nested indefinite");
        joined.append(take(argument(info)));
    }
    return joined;
}

CBORValue CBORDecoder::simpleValue(uint8_t info) {
    switch (info) {
        case 20: return CBORValue::boolean(false);
        case 21: return CBORValue::boolean(true);
        case 22:
        case 23: return CBORValue::null();
        case 25:
        case 26:
        case 27: {
            const size_t length = size_t{1} << (info - 24);
            if (bytes_.size() - index_ < length) fail(index_, "truncated integer");
            uint64_t bits = bigEndian(bytes_.substr(index_, length));
            index_ += length;
            if (info == 25) return CBORValue::floating(halfFloat(static_cast<uint16_t>(bits)));
            if (info == 26) return CBORValue::floating(std::bit_cast<float>(static_cast<uint32_t>(bits)));
            return CBORValue::floating(std::bit_cast<double>(bits));
        }
        default: fail(index_, "unsupported simple value " + integerText(info));
    }
}

void CBORDecoder::fail(size_t offset, std::string message) const { throw CBORError(offset, std::move(message)); }

void CBORDecoder::failAtEnd() const { fail(bytes_.size(), "unexpected end"); }

void CBORDecoder::failArgument(uint8_t info) const {
    if (info > 27) fail(index_, "reserved additional info " + integerText(info));
    fail(index_, "truncated integer");
}

void CBORDecoder::failHere(const char* message) const { fail(index_, message); }

void CBORDecoder::failTooDeep(size_t itemOffset) const {
    fail(itemOffset, "nesting deeper than " + integerText(maxNestingDepth) + " levels");
}

}  // namespace hoardwell
