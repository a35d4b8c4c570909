// A process killed while it writes snapshot.json leaves the temporary file beside it; the
// next process's first write removes such files, never one of a write still in progress.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "InventoryCore/Valuation/SnapshotSamples.h"
#include "InventoryCore/Valuation/SnapshotStore.h"
#include "Platform/Files.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using hoardwell::testing::sampleSnapshot;
using hoardwell::testing::endedProcessID;
using hoardwell::testing::TemporaryFolder;
namespace fs = std::filesystem;

namespace {

// Collects only the plain names of the folder's direct entries and sorts them, so each expectation
// can be written as one sorted vector whatever order the directory yields.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A process that runs until the test ends it.
struct RunningProcess {
    // fork runs as this member is initialised, before the constructor body: the child sees 0 and
    // the parent sees the child's pid, which is the value the test reads.
    pid_t pid = ::fork();
    // In the child the constructor never returns. pause blocks until a signal comes, and _exit
    // leaves without running the forked copy of the test's own code or destructors.
    RunningProcess() {
        if (pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    // Killing and then reaping keeps the pid held by a live process for the whole test, and leaves
    // no zombie behind once the test ends.
    ~RunningProcess() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

}  // namespace

TEST(SnapshotLeftovers, TheFirstWriteRemovesTemporaryFilesOfEndedProcessesOnly) {
    TemporaryFolder temporary;
    const fs::path folder = temporary.path / "Hoardwell";
    fs::create_directories(folder);
    const fs::path target = folder / SnapshotStore::fileName;
    RunningProcess other;
    const std::string ended = std::to_string(endedProcessID());
    const std::string running = std::to_string(other.pid);
    const std::string own = std::to_string(::getpid());
    const std::string uuid = "0F6C1A52-3B7E-4D2A-9C11-5E8B2F4A7D90";
    // Removed: the ended process's temporary file and the one with no pid at all. Kept: the
    // running process's file, this process's own file, another target's file and the .bak file.
    const std::vector<std::string> present = {
        "snapshot.json.tmp-" + ended + "-" + uuid,   "snapshot.json.tmp-" + uuid,
        "snapshot.json.tmp-" + running + "-" + uuid, "snapshot.json.tmp-" + own + "-" + uuid,
        "other.json.tmp-" + ended + "-" + uuid,      "snapshot.json.bak",
    };
    // The files are seeded with 1000 bytes each. Only their names matter to the cleanup.
    for (const std::string& name : present) writeFileAtomically(folder / name, std::string(1000, 'x'));

    SnapshotStore::write(sampleSnapshot(), target);

    EXPECT_EQ(namesIn(folder),
              (std::vector<std::string>{"other.json.tmp-" + ended + "-" + uuid, "snapshot.json",
                                        "snapshot.json.bak", "snapshot.json.tmp-" + own + "-" + uuid,
                                        "snapshot.json.tmp-" + running + "-" + uuid}));
    // The cleanup must not stop the write itself from landing.
    EXPECT_EQ(SnapshotStore::read(target), sampleSnapshot());
}

// The inner write runs while the outer atomic write is still open, with 5 bytes in its temporary
// file. That file has this process's pid, so the inner cleanup must keep it.
TEST(SnapshotLeftovers, ATemporaryFileOfAWriteInProgressStays) {
    TemporaryFolder temporary;
    const fs::path target = temporary.path / SnapshotStore::fileName;
    const std::string content = "{\"the\": \"outer write\"}";
    writeFileAtomically(target, [&](const ByteSink& sink) {
        sink(content.substr(0, 5));
        const std::vector<std::string> before = namesIn(temporary.path);
        ASSERT_EQ(before.size(), 1u);
        // rfind(prefix, 0) == 0 tests whether the name starts with prefix.
        ASSERT_EQ(before[0].rfind("snapshot.json.tmp-" + std::to_string(::getpid()) + "-", 0), 0u) << before[0];

        SnapshotStore::write(sampleSnapshot(), target);
        // The inner write's own temporary file is gone; the outer one still stays.
        EXPECT_EQ(namesIn(temporary.path), (std::vector<std::string>{"snapshot.json", before[0]}));
        sink(content.substr(5));
    });
    // The outer write commits last, so its text replaces the snapshot the inner write stored.
    EXPECT_EQ(readFile(target), content);
    EXPECT_EQ(namesIn(temporary.path), std::vector<std::string>{"snapshot.json"});
}
