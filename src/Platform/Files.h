#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hoardwell {

// The whole file as bytes; throws std::system_error naming the failure.
std::string readFile(const std::filesystem::path& path);

// A file readRegularFile refuses: not a regular file, or larger than the caller allows.
class RefusedFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a regular file of at most `maxBytes`, followed in memory by `padding`
// readable bytes (the string's capacity covers them). The file is opened without blocking
// and checked before anything is read, so a FIFO or a device such as /dev/zero is refused
// rather than waited for or read without end. Throws RefusedFileError, std::system_error
// or std::bad_alloc.
std::string readRegularFile(const std::filesystem::path& path, size_t maxBytes, size_t padding = 0);

// Nothing when the file cannot be read.
std::optional<std::string> readFileIfPresent(const std::filesystem::path& path);

// Writes into a temporary file beside the target, flushes it to disk and renames it
// over the target, so readers see the old or the new file, never a torn one.
// Throws std::system_error.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace hoardwell
