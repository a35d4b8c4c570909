#include "NativeMCP/CallFolder.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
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
constexpr std::string_view makingMark = ".";
constexpr size_t uuidLength = 36;
// A folder still being made is locked within moments; one this old without a lock was left
// by a helper that died while making it.
constexpr time_t abandonedWhileMakingAfter = 10 * 60;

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

// Never replaces what is already there.
int renameOnlyToNew(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return -1;
    // File systems without that rename: the name is a fresh UUID, so it is free unless it
    // is there now.
    struct stat existing {};
    if (::lstat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

}  // namespace

CallFolder::CallFolder(const std::filesystem::path& parent) {
    // Under its call name a folder is always locked by a living helper, so the clean-up of
    // helpers starting meanwhile leaves it alone: it is made under a marked name, locked,
    // and only then renamed. The clean-up takes a marked folder only long after it was
    // made; should that ever catch this one, the lock shows it gone and another is made.
    for (;;) {
        const std::string name = std::string(prefix) + makeUUID();
        path_ = parent / name;
        const std::filesystem::path making = parent / (std::string(makingMark) + name);
        if (::mkdir(making.c_str(), 0700) != 0) fail(path_);
        lock_ = openFolder(making);
        if (lock_ < 0 && errno == ENOENT) continue;
        if (lock_ < 0) fail(path_);
        struct stat info {};
        if (::flock(lock_, LOCK_EX) != 0 || ::fstat(lock_, &info) != 0) {
            int error = errno;
            ::close(lock_);
            removeQuietly(making);
            errno = error;
            fail(path_);
        }
        if (info.st_nlink == 0) {
            ::close(lock_);
            continue;
        }
        if (::fchmod(lock_, 0700) != 0 || renameOnlyToNew(making, path_) != 0) {
            int error = errno;
            removeQuietly(making);
            ::close(lock_);
            errno = error;
            fail(path_);
        }
        return;
    }
}

CallFolder::~CallFolder() {
    removeQuietly(path_);
    ::close(lock_);
}

void removeAbandonedCallFolders(const std::filesystem::path& parent) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
        const std::string fileName = entry.path().filename().string();
        std::string_view name = fileName;
        const bool making = name.starts_with(makingMark);
        if (making) name.remove_prefix(makingMark.size());
        if (!name.starts_with(prefix) || name.size() != prefix.size() + uuidLength) continue;
        int fd = openFolder(entry.path());
        if (fd < 0) continue;
        struct stat info {};
        const bool removable = ::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() &&
                               (!making || ::time(nullptr) - info.st_mtim.tv_sec > abandonedWhileMakingAfter) &&
                               ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (removable) removeQuietly(entry.path());
        ::close(fd);
    }
}

}  // namespace hoardwell
