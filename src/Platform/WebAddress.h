#pragma once

#include <string>
#include <string_view>

namespace hoardwell {

// True for an absolute http or https address with a host, as curl's URL parser reads it.
// Addresses that come from outside data are opened or fetched only when this holds.
bool isWebAddress(std::string_view text);

// Every byte except the unreserved A-Z a-z 0-9 - . _ ~ as %XX, so the text can only ever be
// one query value or one path segment.
std::string percentEncoded(std::string_view text);

// Appends one byte as "%XX" (upper-case hex digits).
void appendPercentEscaped(std::string& out, unsigned char byte);

// One path segment that cannot step out of the path it is appended to: percent-encoded, and
// a segment of dots only ("." or "..") has its dots encoded too.
std::string pathSegment(std::string_view text);

}  // namespace hoardwell
