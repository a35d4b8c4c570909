#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <thread>

#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "InventoryCore/Valuation/SnapshotSamples.h"
#include "InventoryCore/Valuation/SnapshotStore.h"
#include "Platform/Files.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using hoardwell::testing::sampleSnapshot;
using hoardwell::testing::TemporaryFolder;

namespace {

InventorySnapshot generatedAt(double offset) {
    InventorySnapshot snapshot = sampleSnapshot();
    snapshot.generatedAt = snapshot.generatedAt.adding(offset);
    snapshot.folder = "/folder/" + std::to_string(static_cast<int>(offset));
    return snapshot;
}

}  // namespace

TEST(SnapshotStore, WritesIntoAFolderThatDoesNotExistYet) {
    TemporaryFolder temporary;
    const auto target = temporary.path / "a" / "b" / "Hoardwell" / SnapshotStore::fileName;
    const InventorySnapshot snapshot = sampleSnapshot();
    SnapshotStore::write(snapshot, target);
    EXPECT_EQ(SnapshotStore::read(target), snapshot);
    const std::string text = readFile(target);
    EXPECT_NE(text.find("\"/home/player/Games/WTF/Account/PLAYER/SavedVariables\""), std::string::npos);
    EXPECT_NE(text.find("\"https://umbralmarket.com/forever/item/2772\""), std::string::npos);
    EXPECT_EQ(text.find("\\/"), std::string::npos);
}

TEST(SnapshotStore, ASecondWriteReplacesTheFile) {
    TemporaryFolder temporary;
    const auto target = temporary.path / "snapshot.json";
    SnapshotStore::write(generatedAt(1), target);
    SnapshotStore::write(generatedAt(2), target);
    EXPECT_EQ(SnapshotStore::read(target), generatedAt(2));
    // Nothing but the file itself is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temporary.path), {}), 1);
}

TEST(SnapshotStore, AnOlderSnapshotNeverReplacesANewerOne) {
    TemporaryFolder temporary;
    const auto target = temporary.path / "snapshot.json";
    SnapshotStore::write(generatedAt(10), target);
    SnapshotStore::write(generatedAt(5), target);
    EXPECT_EQ(SnapshotStore::read(target), generatedAt(10));
    SnapshotStore::write(generatedAt(10), target);
    SnapshotStore::write(generatedAt(11), target);
    EXPECT_EQ(SnapshotStore::read(target), generatedAt(11));
}

TEST(SnapshotStore, ConcurrentWritesLeaveTheNewestSnapshot) {
    TemporaryFolder temporary;
    const auto target = temporary.path / "snapshot.json";
    std::vector<int> offsets(24);
    for (int i = 0; i < 24; ++i) offsets[i] = i;
    std::shuffle(offsets.begin(), offsets.end(), std::mt19937(7));
    std::vector<std::thread> writers;
    for (int offset : offsets) writers.emplace_back([&, offset] { SnapshotStore::write(generatedAt(offset), target); });
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(SnapshotStore::read(target).generatedAt, generatedAt(23).generatedAt);
}

TEST(SnapshotStore, ParentThatIsAFileFailsAndWritesNothing) {
    TemporaryFolder temporary;
    std::ofstream(temporary.path / "Hoardwell") << "not a folder";
    EXPECT_THROW(SnapshotStore::write(sampleSnapshot(), temporary.path / "Hoardwell" / "snapshot.json"),
                 std::filesystem::filesystem_error);
    EXPECT_EQ(readFile(temporary.path / "Hoardwell"), "not a folder");
    EXPECT_THROW(SnapshotStore::write(sampleSnapshot(), temporary.path / "Hoardwell" / "deeper" / "snapshot.json"),
                 std::filesystem::filesystem_error);
}

TEST(SnapshotStore, ReadingFailsForMissingOrDamagedFiles) {
    TemporaryFolder temporary;
    EXPECT_THROW(SnapshotStore::read(temporary.path / "absent.json"), std::system_error);
    std::ofstream(temporary.path / "garbage.json") << "{ not json";
    EXPECT_THROW(SnapshotStore::read(temporary.path / "garbage.json"), SnapshotDecodingError);
}
