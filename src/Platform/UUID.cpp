/*
 * Makes a version 4 UUID from a per-thread 64-bit Mersenne Twister seeded once from
 * std::random_device. It sets the version and variant bits and writes the 16 bytes as upper-case
 * hex in 8-4-4-4-12 groups.
 */
#include "Platform/UUID.h"

#include <array>
#include <cstdint>
#include <random>

namespace hoardwell {

std::string makeUUID() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 8) {
        uint64_t word = generator();
        for (size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
    }
    // The high nibble of byte 6 becomes 4 (the version), and the top two bits of byte 8 become 10
    // (the variant).
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(hex[bytes[i] >> 4]);
        text.push_back(hex[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace hoardwell
