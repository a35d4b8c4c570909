#include "NativeMCP/CallFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "Platform/UUID.h"

namespace hoardwell {

namespace {

constexpr std::string_view prefix = "corvane-mcp-";
constexpr size_t uuidLength = 36;

[[noreturn]] void fail(const std::filesystem::path& path) {
    throw std::system_error(errno, std::system_category(), path.string());
}

int openFolder(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

}  // namespace

CallFolder::CallFolder(const std::filesystem::path& parent) {
    // A starting helper may take the lock of a folder made a moment ago and not yet
    // locked, and remove it; the maker notices the removal once it holds the lock and
    // makes another.
    for (;;) {
        path_ = parent / (std::string(prefix) + makeUUID());
        if (::mkdir(path_.c_str(), 0700) != 0) fail(path_);
        lock_ = openFolder(path_);
        if (lock_ < 0) fail(path_);
        struct stat info {};
        if (::flock(lock_, LOCK_EX) != 0 || ::fstat(lock_, &info) != 0) {
            int error = errno;
            ::close(lock_);
            removeQuietly(path_);
            errno = error;
            fail(path_);
        }
        if (info.st_nlink > 0) break;
        ::close(lock_);
    }
    if (::fchmod(lock_, 0700) != 0) {
        int error = errno;
        removeQuietly(path_);
        ::close(lock_);
        errno = error;
        fail(path_);
    }
}

CallFolder::~CallFolder() {
    removeQuietly(path_);
    ::close(lock_);
}

void removeAbandonedCallFolders(const std::filesystem::path& parent) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
        auto name = entry.path().filename().string();
        if (!name.starts_with(prefix) || name.size() != prefix.size() + uuidLength) continue;
        int fd = openFolder(entry.path());
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            removeQuietly(entry.path());
        ::close(fd);
    }
}

}  // namespace hoardwell
