#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hoardwell {

// The whole file as bytes; throws std::system_error naming the failure.
std::string readFile(const std::filesystem::path& path);

// A file FileBytes, RegularFileReader and readRegularFile refuse: not a regular file, or
// larger than the caller allows. The text names the path; the reason does not.
class RefusedFileError : public std::runtime_error {
public:
    RefusedFileError(const std::filesystem::path& path, std::string reason)
        : std::runtime_error(path.string() + " is " + reason), reason_(std::move(reason)) {}

    // "not a regular file", or "larger than " and the limit ("1024 MiB", "1000 bytes").
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// The bytes of a regular file of at most `maxBytes`, followed in memory by `padding`
// readable bytes, mapped into memory rather than copied where the system allows: pages of a
// file the system holds in its cache are shared, not touched afresh. A file another program
// shortens while it is mapped makes reading the lost pages fault; files replaced by
// renaming, as writeFileAtomically does, are safe.
class FileBytes {
public:
    // The file is opened without blocking and checked before anything is read, so a FIFO or
    // a device such as /dev/zero is refused rather than waited for or read without end.
    // Throws RefusedFileError, std::system_error or std::bad_alloc.
    static FileBytes readRegular(const std::filesystem::path& path, size_t maxBytes, size_t padding = 0);

    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&&) = delete;
    FileBytes(const FileBytes&) = delete;
    ~FileBytes();

    // Followed in memory by the padding asked for.
    std::string_view bytes() const { return bytes_; }

private:
    FileBytes() = default;

    void* mapping_ = nullptr;
    size_t mappingSize_ = 0;
    std::string copy_;
    std::string_view bytes_;
};

// A regular file read from its start piece by piece, opened and checked as FileBytes does;
// it throws as FileBytes does, also when the file grows beyond `maxBytes`.
class RegularFileReader {
public:
    RegularFileReader(const std::filesystem::path& path, size_t maxBytes);
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    // The next bytes into `into`, at most `capacity`; 0 at the end.
    size_t read(char* into, size_t capacity);

private:
    std::filesystem::path path_;
    size_t maxBytes_;
    size_t total_ = 0;
    int fd_;
};

// The whole of a regular file of at most `maxBytes`, opened and checked as FileBytes does, so
// a FIFO, a device or a directory is refused at once rather than waited for or read without
// end. Throws RefusedFileError or std::system_error.
std::string readRegularFile(const std::filesystem::path& path, size_t maxBytes);

// As readRegularFile; nothing when the file cannot be read or is refused.
std::optional<std::string> readRegularFileIfPresent(const std::filesystem::path& path, size_t maxBytes);

// Nothing when the file cannot be read.
std::optional<std::string> readFileIfPresent(const std::filesystem::path& path);

// Where a write that replaces `path` belongs: `path` itself when nothing is there, else the
// regular file it is or leads to through links, so a link (as dotfile managers make) stays a
// link and its target is written. Nothing when `path` is or leads to anything else: a FIFO,
// a device, a folder or a link to nothing is never written through or replaced.
std::optional<std::filesystem::path> replaceableFile(const std::filesystem::path& path);

// Writes into a temporary file beside the target, flushes it to disk and renames it
// over the target, so readers see the old or the new file, never a torn one.
// Throws std::system_error.
void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that writes to `path` left behind when their process died
// mid-write. A file of a write in progress, in this process or another running one, stays.
void removeAbandonedTemporaryFiles(const std::filesystem::path& path);

// Takes the bytes in pieces, in order.
using ByteSink = std::function<void(std::string_view)>;

// As above, with the bytes `produce` gives to its sink as it makes them, so a large file
// needs no copy of its whole text in memory. When `produce` throws, the target is left as
// it was and the exception passes on.
void writeFileAtomically(const std::filesystem::path& path, const std::function<void(const ByteSink&)>& produce);

}  // namespace hoardwell
