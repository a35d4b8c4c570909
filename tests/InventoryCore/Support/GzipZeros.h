#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hoardwell::testing {

// A gzip stream that inflates to `count` copies of `byte` while staying about 160 times
// smaller: one fixed-Huffman deflate block of one literal and back-references of 258 bytes
// at distance 1. Built by hand so the tests need no compression library.
inline std::string gzipOfRepeated(unsigned char byte, size_t count) {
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
    // Literals up to 143 have the 8-bit codes from 0x30 on, those from 144 the 9-bit codes from 0x190.
    const uint32_t literal = byte < 144 ? 0x30 + byte : 0x190 + (byte - 144u);
    const int literalLength = byte < 144 ? 8 : 9;
    constexpr uint32_t length258 = 0xC5, distanceOne = 0, endOfBlock = 0;
    put(1, 1);  // final block
    put(1, 2);  // fixed Huffman codes
    size_t left = count;
    if (left > 0) {
        putCode(literal, literalLength);
        --left;
    }
    for (; left >= 258; left -= 258) {
        putCode(length258, 8);
        putCode(distanceOne, 5);
    }
    for (; left > 0; --left) putCode(literal, literalLength);
    putCode(endOfBlock, 7);
    if (bitCount > 0) put(0, 8 - bitCount);

    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < count; ++i) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc ^= 0xFFFFFFFF;
    for (uint32_t word : {crc, static_cast<uint32_t>(count)})
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((word >> shift) & 0xFF));
    return out;
}

inline std::string gzipOfZeros(size_t count) { return gzipOfRepeated(0, count); }

}  // namespace hoardwell::testing
