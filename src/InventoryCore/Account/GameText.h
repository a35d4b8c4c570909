#pragma once

#include <string>
#include <string_view>

// Text the game draws with its escape sequences: "|cffa335ee" and "|cnIQ4:" colours, "|r",
// "|H…|h" links, "|T…|t" textures, "|A…|a" atlases, "|K…|k" protected text, "|W"/"|w",
// "|n" and "||".
namespace hoardwell::GameText {

// The text as a player reads it: colours and links drop their markup and keep their text,
// icons and protected text leave nothing (a blank beside one at either end goes, blanks on
// both sides of one read as one), "|n" reads as a blank, "||" as one "|". A crafted-quality
// atlas follows the text as " (Tier N)", so the qualities of one item read apart. A "|" that
// starts no escape, or an unended one, stays as it is.
std::string plain(std::string_view text);

}  // namespace hoardwell::GameText
