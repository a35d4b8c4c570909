#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Date.h"

namespace hoardwell::CacheFiles {

// A part of a cache file name that came from outside (a region, a set, a realm slug):
// path separators, '%' and control bytes are written as %XX, so the file always lies
// directly in the cache folder (every name has a fixed prefix, so ".." cannot form).
// Plain identifiers stay as they are.
std::string namePart(std::string_view text);

// The file's modification time; nothing when it cannot be read.
std::optional<Date> modificationTime(const std::filesystem::path& file);

// False when the time could not be set.
bool setModificationTime(const std::filesystem::path& file, Date date);

}  // namespace hoardwell::CacheFiles
