// Whatever lies at snapshot.json, the tool answers with a plain error within seconds and
// in bounded memory: it reads only a regular file under a size cap, and its error texts
// stay UTF-8 whatever bytes the file or its path hold.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "InventoryCore/Valuation/SnapshotStore.h"
#include "Platform/Files.h"
#include "Platform/UTF8.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/TemporaryFolder.h"

namespace fs = std::filesystem;
using hoardwell::isValidUTF8;
using hoardwell::testing::ChildProcess;
using hoardwell::testing::TemporaryFolder;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer reserves terabytes of address space, so only its own RSS limit applies.
constexpr bool addressSpaceCanBeLimited = false;
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif

constexpr const char* memoryLimitKiB = "262144";

struct Answer {
    std::optional<int> status;
    std::string output;
    std::string error;
};

// Runs `hoardwell status` with the data folder given, under a 256 MiB memory limit, waiting
// for its end with patience.
Answer runStatus(const fs::path& dataHome) {
    const std::string limit = addressSpaceCanBeLimited ? std::string("ulimit -v ") + memoryLimitKiB + " && " : "";
    ChildProcess child("/bin/sh", {"-c", limit + "exec \"$0\" status", HOARDWELL_CLI},
                       {{"XDG_DATA_HOME", dataHome.string()}, {"ASAN_OPTIONS", "hard_rss_limit_mb=256"}});
    child.closeInput();
    Answer answer;
    answer.status = child.wait(hoardwell::testing::patience);
    answer.output = child.output();
    answer.error = child.error();
    return answer;
}

void makeSparseFile(const fs::path& file, uintmax_t size) {
    std::ofstream(file).put('{');
    fs::resize_file(file, size);
}

}  // namespace

TEST(SnapshotKinds, EachGivesAPlainErrorWithinSecondsAndBoundedMemory) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        std::string error;  // after "<path>"
        bool needsAddressLimit = false;
        fs::path folderName = "data";
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "snapshot.json could not be read: {} is not a regular file.\n"},
        {"link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
         "snapshot.json could not be read: {} is not a regular file.\n"},
        {"folder", [](const fs::path& file) { fs::create_directory(file); },
         "snapshot.json could not be read: {} is not a regular file.\n"},
        {"oversized file", [](const fs::path& file) { makeSparseFile(file, hoardwell::SnapshotStore::maxFileBytes + 1); },
         "snapshot.json could not be read: {} is larger than 512 MiB.\n"},
        {"non-UTF-8 bytes in a name",
         [](const fs::path& file) {
             std::ofstream(file) << "{\"generatedAt\": \"2026-03-14T18:30:00Z\", \"folder\": \"/x\", \"characters\": "
                                    "[{\"name\": \"Br\xff\xfe\"}]}";
         },
         "snapshot.json is not an inventory snapshot: {} is not valid JSON: it holds bytes that are not UTF-8 text.\n"},
        {"non-UTF-8 bytes in the path", [](const fs::path&) {},
         "No inventory snapshot yet: {} does not exist. Open Hoardwell and let it read your SavedVariables first.\n",
         false, "da\xff" "ta"},
        {"file larger than the memory allows",
         [](const fs::path& file) { makeSparseFile(file, hoardwell::SnapshotStore::maxFileBytes / 2); },
         "Not enough memory to answer from {}.\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsAddressLimit && !addressSpaceCanBeLimited) continue;
        TemporaryFolder temporary;
        const fs::path dataHome = temporary.path / c.folderName;
        const fs::path file = dataHome / "Hoardwell" / "snapshot.json";
        fs::create_directories(file.parent_path());
        c.make(file);

        const Answer answer = runStatus(dataHome);
        ASSERT_TRUE(answer.status) << "still running after " << hoardwell::testing::patience.count() / 1000 << " s";
        std::string expected = c.error;
        expected.replace(expected.find("{}"), 2, hoardwell::replacingInvalidUTF8(file.string()));
        EXPECT_EQ(*answer.status, 1);
        EXPECT_EQ(answer.output, "");
        EXPECT_EQ(answer.error, expected);
        EXPECT_TRUE(isValidUTF8(answer.error));
    }
}
