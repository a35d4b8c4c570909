#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hoardwell::testing {

// A gzip stream that inflates to `count` zero bytes while staying about 160 times smaller:
// one fixed-Huffman deflate block of a literal zero and back-references of 258 bytes at
// distance 1. Built by hand so the tests need no compression library.
inline std::string gzipOfZeros(size_t count) {
    std::string out = {'\x1f', '\x8b', '\x08', '\0', '\0', '\0', '\0', '\0', '\0', '\xff'};
    uint64_t bits = 0;
    int bitCount = 0;
    const auto put = [&](uint32_t value, int length) {  // least significant bit first
        bits |= uint64_t{value} << bitCount;
        bitCount += length;
        while (bitCount >= 8) {
            out.push_back(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    const auto putCode = [&](uint32_t code, int length) {  // Huffman codes go most significant bit first
        for (int bit = length - 1; bit >= 0; --bit) put((code >> bit) & 1, 1);
    };
    constexpr uint32_t literalZero = 0x30, length258 = 0xC5, distanceOne = 0, endOfBlock = 0;
    put(1, 1);  // final block
    put(1, 2);  // fixed Huffman codes
    size_t left = count;
    if (left > 0) {
        putCode(literalZero, 8);
        --left;
    }
    for (; left >= 258; left -= 258) {
        putCode(length258, 8);
        putCode(distanceOne, 5);
    }
    for (; left > 0; --left) putCode(literalZero, 8);
    putCode(endOfBlock, 7);
    if (bitCount > 0) put(0, 8 - bitCount);

    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < count; ++i) {
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc ^= 0xFFFFFFFF;
    for (uint32_t word : {crc, static_cast<uint32_t>(count)})
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((word >> shift) & 0xFF));
    return out;
}

}  // namespace hoardwell::testing
