/*
 * Finds the user's home folder, and the application and game folders under it, from environment
 * variables, falling back to the password database and then to "/".
 */
#include "Platform/Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace hoardwell {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // Used when HOME is unset or empty.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

std::filesystem::path applicationSupportFolder() {
    // A relative or empty XDG_DATA_HOME is ignored, and the folder under home is used instead.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome && dataHome[0] == '/')
        return std::filesystem::path(dataHome) / "Hoardwell";
    return homeFolder() / ".local" / "share" / "Hoardwell";
}

std::filesystem::path defaultGameRoot() {
    return homeFolder() / ".wine" / "drive_c" / "Program Files (x86)" / "World of Warcraft";
}

}  // namespace hoardwell
