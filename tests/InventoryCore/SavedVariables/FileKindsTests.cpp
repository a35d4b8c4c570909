// Addon files that are not plain files of a sane size: a FIFO would block the read in
// `open` for ever, /dev/zero would fill memory. Each must fail the read without waiting on
// the file, naming the file and what is wrong with it, and leave nothing waiting behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/SavedVariables/SavedVariablesTestFolder.h"
#include "TestSupport/SpecialFiles.h"

using namespace hoardwell;
using hoardwell::testing::SavedVariablesFolder;
namespace fs = std::filesystem;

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

// The read's failure text, "valued" when it succeeded, or "still reading" when it had not
// finished within patience; a read blocked in opening a FIFO is given its end of input.
std::string readingOf(const fs::path& folder, const fs::path& special) {
    return hoardwell::testing::outcomeUnblockingFIFO(special, [folder]() -> std::string {
               try {
                   SavedVariablesReader::read(folder, readTime, testCap);
                   return "valued";
               } catch (const std::exception& error) {
                   return error.what();
               }
           })
        .value_or("still reading");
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

            EXPECT_EQ(readingOf(folder.root.path, special),
                      std::string(name) + " could not be read: " + c.reason);

            fs::remove_all(special);
            folder.write(name, name == std::string("Syndicator.lua") ? goodSyndicator : "");
            EXPECT_EQ(readingOf(folder.root.path, special), "valued");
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
