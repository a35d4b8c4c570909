#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hoardwell {

// The whole file as bytes; throws std::system_error naming the failure.
std::string readFile(const std::filesystem::path& path);

// Nothing when the file cannot be read.
std::optional<std::string> readFileIfPresent(const std::filesystem::path& path);

// Writes into a temporary file beside the target, flushes it to disk and renames it
// over the target, so readers see the old or the new file, never a torn one.
// Throws std::system_error.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace hoardwell
