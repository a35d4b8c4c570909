#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hoardwell::testing {

// A character device a test may link to: one of its own in `folder` where it can make one
// (as root), so a write that replaced it would harm nothing; /dev/null otherwise, which no
// other user can replace. Nothing when neither is safe.
std::optional<std::filesystem::path> disposableDeviceNode(const std::filesystem::path& folder);

// What a test puts where a regular file belongs. A FIFO made after start is planted by the
// test itself, once the reader has started: nothing is there before.
enum class SpecialFileKind { fifo, linkToFIFO, linkToDevice, linkToDevZero, folder, fifoAfterStart };

// What plantSpecialFile put at a path: the FIFO a reader could block on (the path itself,
// unless a link leads to one) and the target of the link, if there is one.
struct PlantedFile {
    std::filesystem::path fifo;
    std::optional<std::filesystem::path> target;
};

// Puts a thing of `kind` at `file`, and what a link leads to in `elsewhere`; nothing when
// the kind cannot be made here (a device node). Throws std::system_error when making it fails.
std::optional<PlantedFile> plantSpecialFile(SpecialFileKind kind, const std::filesystem::path& file,
                                            const std::filesystem::path& elsewhere);

// What is at `path`, not following a link at its end: "missing", "fifo", "character device",
// "regular file", "folder of N" (entries), or "link to " and the link's text.
std::string fileKind(const std::filesystem::path& path);

// The names in a folder, sorted.
std::vector<std::string> folderNames(const std::filesystem::path& folder);

// After two seconds, opens and closes the FIFO's writing end every 50 ms, so a reader
// blocked in opening it gets its end of input and a failing test ends rather than hangs.
class FIFOUnblocker {
public:
    explicit FIFOUnblocker(std::filesystem::path fifo);
    ~FIFOUnblocker();
    FIFOUnblocker(const FIFOUnblocker&) = delete;
    FIFOUnblocker& operator=(const FIFOUnblocker&) = delete;

    // Whether a reader still held the FIFO open two seconds on: one that blocked in opening
    // it, however fast or slow the machine. A reader that only looks and closes never counts.
    bool releasedAReader() const { return released_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
};

// Runs `work` on a thread of its own beside a FIFOUnblocker for `fifo` and gives what it
// returned; nothing when it had not returned within patience. Its thread is then left to
// end by itself, so `work` must own all it uses.
std::optional<std::string> outcomeUnblockingFIFO(const std::filesystem::path& fifo, std::function<std::string()> work);

}  // namespace hoardwell::testing
