#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hoardwell::updates {

// Standard base64 (RFC 4648 alphabet, "=" padding). Decoding is strict: the length must
// be a multiple of four, padding may only end the text, and any other character (a line
// break, a space) makes the whole text invalid.
std::optional<std::string> decodeBase64(std::string_view text);
std::string encodeBase64(std::string_view bytes);

}  // namespace hoardwell::updates
