/*
 * Checks, repairs and converts UTF-8 byte strings. sequenceLength decodes one sequence at a time:
 * it gives the sequence's length, or, as a negative number, how many bytes to skip. Both the
 * checker and the repairer step through text by that amount, and utf8OrLatin1 chooses between
 * keeping the bytes and a Latin-1 reading.
 */
#include "Platform/UTF8.h"

#include <cstdint>
#include <cstring>

namespace hoardwell {

namespace {

// Length of the valid UTF-8 sequence at the start of bytes, or of its maximal invalid
// subpart given as a negative number (at least 1 byte).
int sequenceLength(std::string_view bytes) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    int length;
    unsigned char low = 0x80, high = 0xBF;
    // Narrower second-byte ranges after E0, ED, F0 and F4 reject overlong forms, surrogates and
    // values above U+10FFFF. C0, C1, F5 and above, and bare continuation bytes, fail at once.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        // Returns the number of bytes read so far. So "E2 41" gives -1 and 0x41 is read afresh as
        // ASCII, while "E2 82" at the end of the text gives -2.
        if (static_cast<size_t>(i) >= bytes.size()) return -i;
        unsigned char c = at(static_cast<size_t>(i));
        unsigned char min = i == 1 ? low : 0x80, max = i == 1 ? high : 0xBF;
        if (c < min || c > max) return -i;
    }
    return length;
}

}  // namespace

bool isValidUTF8(std::string_view bytes) {
    size_t i = 0;
    // Plain ASCII, eight bytes at a time.
    for (uint64_t word; i + 8 <= bytes.size(); i += 8) {
        std::memcpy(&word, bytes.data() + i, 8);
        // At the first word with a high bit set, the loop stops without advancing, and the byte
        // loop rechecks that word.
        if (word & 0x8080808080808080u) break;
    }
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        int length = sequenceLength(bytes.substr(i));
        if (length < 0) return false;
        i += static_cast<size_t>(length);
    }
    return true;
}

std::string latin1ToUTF8(std::string_view bytes) {
    std::string text;
    // Reserves for the worst case of two output bytes per input byte.
    text.reserve(bytes.size() * 2);
    for (char c : bytes) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            // For example, 0xE9 becomes C3 A9: 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::string replacingInvalidUTF8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        int length = sequenceLength(bytes.substr(i));
        if (length > 0) {
            text.append(bytes.substr(i, static_cast<size_t>(length)));
            i += static_cast<size_t>(length);
        } else {
            // One U+FFFD for each maximal invalid subpart.
            text += "\xEF\xBF\xBD";
            i += static_cast<size_t>(-length);
        }
    }
    return text;
}

std::string utf8OrLatin1(std::string_view bytes) {
    return isValidUTF8(bytes) ? std::string(bytes) : latin1ToUTF8(bytes);
}

}  // namespace hoardwell
