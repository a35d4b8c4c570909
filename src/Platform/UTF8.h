#pragma once

#include <string>
#include <string_view>

namespace hoardwell {

// Well-formed UTF-8 as Unicode defines it: no overlong forms, surrogates or code points
// above U+10FFFF.
bool isValidUTF8(std::string_view bytes);

// Each byte taken as one ISO Latin-1 character.
std::string latin1ToUTF8(std::string_view bytes);

// Valid sequences kept; every maximal invalid subpart becomes U+FFFD.
std::string replacingInvalidUTF8(std::string_view bytes);

// The bytes themselves when they are valid UTF-8, otherwise read as ISO Latin-1.
std::string utf8OrLatin1(std::string_view bytes);

}  // namespace hoardwell
