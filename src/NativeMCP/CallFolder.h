#pragma once

#include <filesystem>

namespace hoardwell {

// One tool call's private folder, "corvane-mcp-<UUID>" under the temporary folder, mode
// 0700. It holds an exclusive lock whenever it bears that name; the kernel drops the lock
// when its owner dies, which is how a later helper tells a folder left behind by a killed
// helper from one still in use. While being made it is ".corvane-mcp-<UUID>".
class CallFolder {
public:
    // Throws std::system_error naming the folder.
    explicit CallFolder(const std::filesystem::path& parent);
    // Removes the folder with everything in it (errors ignored), then drops the lock.
    ~CallFolder();
    CallFolder(const CallFolder&) = delete;
    CallFolder& operator=(const CallFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int lock_ = -1;
};

// Removes the call folders of this user under `parent` that no living process holds, and
// those left half made long ago.
void removeAbandonedCallFolders(const std::filesystem::path& parent);

}  // namespace hoardwell
