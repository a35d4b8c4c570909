#pragma once

#include <string>
#include <string_view>

namespace hoardwell {

// Full Unicode lower-case mapping of UTF-8 text (ICU, root locale). Bytes that are not
// UTF-8 become U+FFFD.
std::string lowercased(std::string_view text);

// Each word with its first letter in upper case and the rest in lower case ("death
// knight" reads "Death Knight"), words found as Unicode word breaks find them.
std::string capitalized(std::string_view text);

// Equal under Unicode case folding, the way a case-insensitive string comparison sees it.
bool equalIgnoringCase(std::string_view a, std::string_view b);

}  // namespace hoardwell
