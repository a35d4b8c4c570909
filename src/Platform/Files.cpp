#include "Platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "Platform/Numbers.h"
#include "Platform/UUID.h"

namespace hoardwell {

namespace {

[[noreturn]] void throwErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

}  // namespace

std::string readFile(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throwErrno(path.string());
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throwErrno(path.string());
    if (S_ISDIR(info.st_mode)) throw std::system_error(EISDIR, std::generic_category(), path.string());
    std::string bytes;
    if (info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            throwErrno(path.string());
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<size_t>(count));
    }
    return bytes;
}

namespace {

RefusedFileError tooLarge(const std::filesystem::path& path, size_t maxBytes) {
    return RefusedFileError(path, "larger than " + byteLimitText(maxBytes));
}

// Opened without blocking and checked before anything is read.
FileDescriptor openRegularFile(const std::filesystem::path& path, size_t maxBytes, size_t& size) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) throwErrno(path.string());
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throwErrno(path.string());
    if (!S_ISREG(info.st_mode)) throw RefusedFileError(path, "not a regular file");
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) throw tooLarge(path, maxBytes);
    size = static_cast<size_t>(info.st_size);
    return FileDescriptor(file.release());
}

std::string readOpenedFile(const FileDescriptor& file, size_t size, const std::filesystem::path& path, size_t maxBytes,
                           size_t padding) {
    // The size may change while the file is read: it is read to its end, never past the cap.
    std::string bytes(size + padding, '\0');
    size_t length = 0;
    char spill[1 << 16];
    for (;;) {
        const size_t room = bytes.size() - padding - length;
        char* target = room > 0 ? bytes.data() + length : spill;
        const ssize_t count = ::read(file.get(), target, room > 0 ? room : sizeof spill);
        if (count < 0) {
            if (errno == EINTR) continue;
            throwErrno(path.string());
        }
        if (count == 0) break;
        const auto got = static_cast<size_t>(count);
        if (length + got > maxBytes) throw tooLarge(path, maxBytes);
        if (room == 0) {
            bytes.resize(std::min(maxBytes, 2 * length + got) + padding);
            std::copy_n(spill, got, bytes.data() + length);
        }
        length += got;
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

FileBytes FileBytes::readRegular(const std::filesystem::path& path, size_t maxBytes, size_t padding) {
    size_t size = 0;
    const FileDescriptor file = openRegularFile(path, maxBytes, size);
    FileBytes result;
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t span = (size + padding + page - 1) / page * page;
    // The padding lies in a span reserved around the file's pages, where it reads as zeros
    // without taking memory.
    void* reserved = size == 0 ? MAP_FAILED : ::mmap(nullptr, span, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved != MAP_FAILED) {
        if (::mmap(reserved, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, file.get(), 0) == MAP_FAILED) {
            ::munmap(reserved, span);
        } else {
            result.mapping_ = reserved;
            result.mappingSize_ = span;
            result.bytes_ = std::string_view(static_cast<const char*>(reserved), size);
            return result;
        }
    }
    result.copy_ = readOpenedFile(file, size, path, maxBytes, padding);
    result.bytes_ = result.copy_;
    return result;
}

RegularFileReader::RegularFileReader(const std::filesystem::path& path, size_t maxBytes)
    : path_(path), maxBytes_(maxBytes) {
    size_t size = 0;
    fd_ = openRegularFile(path, maxBytes, size).release();
}

RegularFileReader::~RegularFileReader() { ::close(fd_); }

size_t RegularFileReader::read(char* into, size_t capacity) {
    for (;;) {
        const ssize_t count = ::read(fd_, into, capacity);
        if (count < 0) {
            if (errno == EINTR) continue;
            throwErrno(path_.string());
        }
        total_ += static_cast<size_t>(count);
        if (total_ > maxBytes_) throw tooLarge(path_, maxBytes_);
        return static_cast<size_t>(count);
    }
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      mappingSize_(std::exchange(other.mappingSize_, 0)),
      copy_(std::move(other.copy_)),
      bytes_(mapping_ != nullptr ? std::exchange(other.bytes_, {}) : std::string_view(copy_)) {}

FileBytes::~FileBytes() {
    if (mapping_ != nullptr) ::munmap(mapping_, mappingSize_);
}

std::string readRegularFile(const std::filesystem::path& path, size_t maxBytes) {
    size_t size = 0;
    const FileDescriptor file = openRegularFile(path, maxBytes, size);
    // Room past the end for a parser that reads ahead (simdjson), so it needs no copy.
    return readOpenedFile(file, size, path, maxBytes, 64);
}

std::optional<std::string> readRegularFileIfPresent(const std::filesystem::path& path, size_t maxBytes) {
    try {
        return readRegularFile(path, maxBytes);
    } catch (const std::system_error&) {
        return std::nullopt;
    } catch (const RefusedFileError&) {
        return std::nullopt;
    }
}

std::optional<std::string> readFileIfPresent(const std::filesystem::path& path) {
    try {
        return readFile(path);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

std::optional<std::filesystem::path> replaceableFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return path;
    if (error) return std::nullopt;
    if (std::filesystem::is_regular_file(status)) return path;
    if (!std::filesystem::is_symlink(status)) return std::nullopt;
    auto target = std::filesystem::canonical(path, error);
    if (error || !std::filesystem::is_regular_file(std::filesystem::symlink_status(target, error)) || error)
        return std::nullopt;
    return target;
}

namespace {

// Temporary files are named after their target, this infix, the writer's process ID and a
// unique part, so a later process can tell whose they are.
constexpr std::string_view temporaryInfix = ".tmp-";

// False only when no process of that ID exists.
bool isRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

void removeAbandonedTemporaryFiles(const std::filesystem::path& path) {
    const std::string prefix = path.filename().string() + std::string(temporaryInfix);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(path.parent_path().empty() ? "." : path.parent_path(), error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        const size_t dash = rest.find('-');
        const auto pid = dash == std::string_view::npos ? std::nullopt : parseInt64(rest.substr(0, dash));
        // A name without a process ID comes from a build that did not record one; no write
        // of this build is behind it.
        if (pid && *pid > 0 && *pid <= std::numeric_limits<pid_t>::max() &&
            (*pid == ::getpid() || isRunning(static_cast<pid_t>(*pid))))
            continue;
        std::error_code ignored;
        std::filesystem::remove(entry->path(), ignored);
    }
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    writeFileAtomically(path, [&](const ByteSink& sink) { sink(bytes); });
}

void writeFileAtomically(const std::filesystem::path& path, const std::function<void(const ByteSink&)>& produce) {
    std::filesystem::path temporary = path;
    temporary += std::string(temporaryInfix) + integerText(::getpid()) + "-" + makeUUID();
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (file.get() < 0) throwErrno(temporary.string());
    // A replaced file keeps the access the user gave it (a settings file made private stays so).
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(file.get(), existing.st_mode & 07777);
    }
    const auto failWith = [&](int error, const std::filesystem::path& named) {
        ::unlink(temporary.c_str());
        throw std::system_error(error, std::generic_category(), named.string());
    };
    // A failed write throws through `produce`, which removes the temporary file.
    const ByteSink sink = [&](std::string_view bytes) {
        size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
            if (count < 0) {
                if (errno == EINTR) continue;
                throwErrno(temporary.string());
            }
            written += static_cast<size_t>(count);
        }
    };
    try {
        produce(sink);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (::fsync(file.get()) != 0 || ::close(file.release()) != 0) failWith(errno, temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) failWith(errno, path);
}

}  // namespace hoardwell
