#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hoardwell::updates {

// Update archives are POSIX ustar files holding regular files and folders only.

class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The unpacking was cancelled.
class UnpackCancelled : public ArchiveError {
public:
    UnpackCancelled() : ArchiveError("The update's unpacking was cancelled.") {}
};

// Asked before each entry and each piece of a file; true stops the unpacking.
using CancelCheck = std::function<bool()>;

// Unpacks into `destination`, an existing empty folder. Refuses absolute names, "..",
// links and every other kind of entry, files that already exist and malformed headers;
// throws ArchiveError naming the entry, or UnpackCancelled as soon as `cancelled` says so.
// What was unpacked before stays for the caller to remove.
void unpackArchive(std::string_view archive, const std::filesystem::path& destination,
                   const CancelCheck& cancelled = {});

struct TarEntry {
    enum class Kind { file, directory, symbolicLink, hardLink };
    std::string name;
    Kind kind = Kind::file;
    std::string contents{};
    std::string linkTarget{};
    bool executable = false;
};

// Builds an archive entry by entry; names are written as given.
class TarWriter {
public:
    void add(const TarEntry& entry);
    // Every folder and regular file under `folder`, named relative to it, in name
    // order; throws ArchiveError for links and other kinds of files.
    void addFolder(const std::filesystem::path& folder);
    std::string finish();

private:
    std::string bytes_;
};

}  // namespace hoardwell::updates
