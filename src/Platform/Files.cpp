#include "Platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

std::string readRegularFile(const std::filesystem::path& path, size_t maxBytes, size_t padding) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) throwErrno(path.string());
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throwErrno(path.string());
    if (!S_ISREG(info.st_mode)) throw RefusedFileError(path.string() + " is not a regular file");
    const auto tooLarge = [&] {
        return RefusedFileError(path.string() + " is larger than " + integerText(static_cast<int64_t>(maxBytes >> 20)) + " MiB");
    };
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) throw tooLarge();
    // The size may change while the file is read: it is read to its end, never past the cap.
    std::string bytes(static_cast<size_t>(info.st_size) + padding, '\0');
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
        if (length + got > maxBytes) throw tooLarge();
        if (room == 0) {
            bytes.resize(std::min(maxBytes, 2 * length + got) + padding);
            std::copy_n(spill, got, bytes.data() + length);
        }
        length += got;
    }
    bytes.resize(length);
    return bytes;
}

std::optional<std::string> readFileIfPresent(const std::filesystem::path& path) {
    try {
        return readFile(path);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path temporary = path;
    temporary += ".tmp-" + makeUUID();
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (file.get() < 0) throwErrno(temporary.string());
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::unlink(temporary.c_str());
            throw std::system_error(saved, std::generic_category(), temporary.string());
        }
        written += static_cast<size_t>(count);
    }
    if (::fsync(file.get()) != 0 || ::close(file.release()) != 0) {
        int saved = errno;
        ::unlink(temporary.c_str());
        throw std::system_error(saved, std::generic_category(), temporary.string());
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(temporary.c_str());
        throw std::system_error(saved, std::generic_category(), path.string());
    }
}

}  // namespace hoardwell
