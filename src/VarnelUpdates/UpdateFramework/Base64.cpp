#include "VarnelUpdates/UpdateFramework/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace hoardwell::updates {

namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char character) {
    if (character >= 'A' && character <= 'Z') return character - 'A';
    if (character >= 'a' && character <= 'z') return character - 'a' + 26;
    if (character >= '0' && character <= '9') return character - '0' + 52;
    if (character == '+') return 62;
    if (character == '/') return 63;
    return -1;
}

}  // namespace

std::optional<std::string> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t start = 0; start < text.size(); start += 4) {
        bool last = start + 4 == text.size();
        size_t padding = 0;
        if (last) {
            if (text[start + 3] == '=') ++padding;
            if (padding == 1 && text[start + 2] == '=') ++padding;
        }
        uint32_t group = 0;
        for (size_t index = 0; index < 4; ++index) {
            if (index >= 4 - padding) {
                group <<= 6;
                continue;
            }
            int value = sextet(text[start + index]);
            if (value < 0) return std::nullopt;
            group = (group << 6) | static_cast<uint32_t>(value);
        }
        bytes.push_back(static_cast<char>((group >> 16) & 0xFF));
        if (padding < 2) bytes.push_back(static_cast<char>((group >> 8) & 0xFF));
        if (padding < 1) bytes.push_back(static_cast<char>(group & 0xFF));
    }
    return bytes;
}

std::string encodeBase64(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t start = 0; start < bytes.size(); start += 3) {
        size_t count = std::min<size_t>(3, bytes.size() - start);
        uint32_t group = 0;
        for (size_t index = 0; index < 3; ++index) {
            uint32_t byte = index < count ? static_cast<unsigned char>(bytes[start + index]) : 0;
            group = (group << 8) | byte;
        }
        std::array<char, 4> quad{alphabet[(group >> 18) & 63], alphabet[(group >> 12) & 63],
                                 alphabet[(group >> 6) & 63], alphabet[group & 63]};
        if (count < 3) quad[3] = '=';
        if (count < 2) quad[2] = '=';
        text.append(quad.data(), quad.size());
    }
    return text;
}

}  // namespace hoardwell::updates
