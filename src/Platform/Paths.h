#pragma once

#include <filesystem>

namespace hoardwell {

// The user's home folder ($HOME, else the password database).
std::filesystem::path homeFolder();

// The application's own data folder: $XDG_DATA_HOME/Hoardwell, else ~/.local/share/Hoardwell.
// Not created here.
std::filesystem::path applicationSupportFolder();

// The game's root folder inside the default Wine prefix.
std::filesystem::path defaultGameRoot();

}  // namespace hoardwell
