// Addon files that are not plain files of a sane size: a FIFO would block the read in
// `open` for ever, /dev/zero would fill memory. Each must fail the read at once, naming
// the file and what is wrong with it, and leave nothing waiting behind.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/SavedVariables/SavedVariablesTestFolder.h"

using namespace hoardwell;
using hoardwell::testing::SavedVariablesFolder;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const Date readTime = Date::fromSeconds(1'700'000'000);
constexpr size_t testCap = 4096;

const std::string goodSyndicator = R"(SYNDICATOR_DATA = { ["Characters"] = {
  ["Hero-Realm"] = { ["details"] = { ["character"] = "Hero", ["realm"] = "Realm" }, ["money"] = 500 },
} })";

enum class Kind { fifo, devZero, directory, overCap };

struct Case {
    const char* what;
    Kind kind;
    const char* reason;
};

const Case cases[] = {
    {"FIFO", Kind::fifo, "not a regular file"},
    {"link to /dev/zero", Kind::devZero, "not a regular file"},
    {"directory", Kind::directory, "not a regular file"},
    {"file over the cap", Kind::overCap, "larger than 4096 bytes"},
};

void place(const fs::path& file, Kind kind) {
    switch (kind) {
    case Kind::fifo:
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        break;
    case Kind::devZero:
        fs::create_symlink("/dev/zero", file);
        break;
    case Kind::directory:
        fs::create_directory(file);
        break;
    case Kind::overCap:
        std::ofstream(file, std::ios::binary) << "X = \"" << std::string(testCap, 'a') << "\"\n";
        break;
    }
}

// Gives a read still blocked in opening the FIFO its end of input, so a failing test ends
// rather than hangs.
void unblockFIFO(const fs::path& file) {
    const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
}

// The read's failure text, "valued" when it succeeded, or "still reading" when it had not
// finished within a second.
std::string readWithinASecond(const fs::path& folder, const fs::path& special) {
    auto outcome = std::make_shared<std::promise<std::string>>();
    auto result = outcome->get_future();
    std::thread([folder, outcome] {
        try {
            SavedVariablesReader::read(folder, readTime, testCap);
            outcome->set_value("valued");
        } catch (const std::exception& error) {
            outcome->set_value(error.what());
        }
    }).detach();
    if (result.wait_for(1s) == std::future_status::ready) return result.get();
    for (int tries = 0; tries < 100 && result.wait_for(10ms) != std::future_status::ready; ++tries) unblockFIFO(special);
    return "still reading";
}

}  // namespace

TEST(SavedVariablesReaderFileKinds, OnlyRegularFilesWithinTheCapAreRead) {
    for (const char* name : {"Syndicator.lua", "TradeSkillMaster.lua", "Auctionator.lua"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " as a " + c.what);
            SavedVariablesFolder folder;
            if (std::string(name) != "Syndicator.lua") folder.write("Syndicator.lua", goodSyndicator);
            const fs::path special = folder.root.path / name;
            place(special, c.kind);

            EXPECT_EQ(readWithinASecond(folder.root.path, special),
                      std::string(name) + " could not be read: " + c.reason);

            fs::remove_all(special);
            folder.write(name, name == std::string("Syndicator.lua") ? goodSyndicator : "");
            EXPECT_EQ(readWithinASecond(folder.root.path, special), "valued");
        }
    }
}

TEST(SavedVariablesReaderFileKinds, AFileAtTheCapIsReadAndAnEmptySyndicatorIsAnEmptyAccount) {
    SavedVariablesFolder folder;
    const std::string padding = "X = \"" + std::string(testCap - goodSyndicator.size() - 7, 'a') + "\"\n";
    folder.write("Syndicator.lua", padding + goodSyndicator);
    ASSERT_EQ(fs::file_size(folder.root.path / "Syndicator.lua"), testCap);
    EXPECT_EQ(SavedVariablesReader::read(folder.root.path, readTime, testCap).characters.size(), 1u);

    folder.write("Syndicator.lua", "");
    EXPECT_TRUE(SavedVariablesReader::read(folder.root.path, readTime, testCap).characters.empty());
}
