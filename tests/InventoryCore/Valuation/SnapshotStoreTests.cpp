/*
 * Tests SnapshotStore's file behaviour: it creates missing folders, replaces the file without
 * leaving anything beside it, and fails without touching what is in the way. Writes can carry a
 * sequence from nextSequence. A write is skipped when its target already holds a later sequence,
 * and a write with no sequence replaces any earlier one. These tests rest on that rule, including
 * when many threads write at once.
 */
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

// Shifts generatedAt by offset and stores the offset in folder, so each offset gives a distinct
// snapshot that an equality check can tell apart.
InventorySnapshot generatedAt(double offset) {
    InventorySnapshot snapshot = sampleSnapshot();
    snapshot.generatedAt = snapshot.generatedAt.adding(offset);
    snapshot.folder = "/folder/" + std::to_string(static_cast<int>(offset));
    return snapshot;
}

}  // namespace

// Missing parent folders are created. The text must hold the slashes of the path and the link
// unescaped: no "\/" appears anywhere.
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

// Without explicit sequences, the order of the calls decides; generatedAt plays no part.
TEST(SnapshotStore, ALaterValuationWinsWhateverItsDate) {
    TemporaryFolder temporary;
    const auto target = temporary.path / "snapshot.json";
    // The clock stepped back between two valuations: the later one still replaces the file.
    SnapshotStore::write(generatedAt(10), target);
    SnapshotStore::write(generatedAt(5), target);
    EXPECT_EQ(SnapshotStore::read(target), generatedAt(5));
}

// The later sequence is written first, so the earlier one is ignored. Writing the same sequence
// again replaces the file. A write without a sequence replaces too, as it comes after both. A
// sequence's order is judged per target, so the earlier one still writes other.json.
TEST(SnapshotStore, AnEarlierValuationNeverReplacesALaterOne) {
    TemporaryFolder temporary;
    const auto target = temporary.path / "snapshot.json";
    const uint64_t earlier = SnapshotStore::nextSequence();
    const uint64_t later = SnapshotStore::nextSequence();
    ASSERT_LT(earlier, later);
    SnapshotStore::write(generatedAt(5), target, later);
    SnapshotStore::write(generatedAt(10), target, earlier);
    EXPECT_EQ(SnapshotStore::read(target), generatedAt(5));
    // The same valuation written again, and a later one, replace it.
    SnapshotStore::write(generatedAt(6), target, later);
    EXPECT_EQ(SnapshotStore::read(target), generatedAt(6));
    SnapshotStore::write(generatedAt(1), target);
    EXPECT_EQ(SnapshotStore::read(target), generatedAt(1));
    // Each target keeps its own order.
    const auto other = temporary.path / "other.json";
    SnapshotStore::write(generatedAt(2), other, earlier);
    EXPECT_EQ(SnapshotStore::read(other), generatedAt(2));
}

// Entry i gets an increasing sequence but an offset of 24 - i, so the highest sequence carries the
// oldest date. The fixed seed 7 makes the shuffle repeatable. Only the sequence may decide the
// winner, never thread timing or date.
TEST(SnapshotStore, ConcurrentWritesLeaveTheLatestValuation) {
    TemporaryFolder temporary;
    const auto target = temporary.path / "snapshot.json";
    // Valuations made in order, dated against that order, written in a shuffled order.
    constexpr int valuations = 24;
    std::vector<std::pair<uint64_t, InventorySnapshot>> made;
    for (int i = 0; i < valuations; ++i) made.emplace_back(SnapshotStore::nextSequence(), generatedAt(valuations - i));
    std::vector<std::pair<uint64_t, InventorySnapshot>> shuffled = made;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::vector<std::thread> writers;
    for (const auto& [sequence, snapshot] : shuffled)
        writers.emplace_back([&, sequence] { SnapshotStore::write(snapshot, target, sequence); });
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(SnapshotStore::read(target), made.back().second);
}

// 8 threads each take 1000 sequences. Each thread's own list must be ascending. After merging and
// sorting all of them, adjacent_find finding no equal neighbours proves there are no duplicates.
TEST(SnapshotStore, SequencesIncreaseAcrossThreads) {
    constexpr int threads = 8, perThread = 1000;
    std::vector<std::vector<uint64_t>> taken(threads);
    std::vector<std::thread> takers;
    for (auto& mine : taken)
        takers.emplace_back([&mine] {
            for (int i = 0; i < perThread; ++i) mine.push_back(SnapshotStore::nextSequence());
        });
    for (auto& taker : takers) taker.join();
    std::vector<uint64_t> all;
    for (const auto& mine : taken) {
        EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
        all.insert(all.end(), mine.begin(), mine.end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

// A file where the parent folder should be makes the write throw. The file keeps its text, and a
// path one level deeper under it fails the same way.
TEST(SnapshotStore, ParentThatIsAFileFailsAndWritesNothing) {
    TemporaryFolder temporary;
    std::ofstream(temporary.path / "Hoardwell") << "not a folder";
    EXPECT_THROW(SnapshotStore::write(sampleSnapshot(), temporary.path / "Hoardwell" / "snapshot.json"),
                 std::filesystem::filesystem_error);
    EXPECT_EQ(readFile(temporary.path / "Hoardwell"), "not a folder");
    EXPECT_THROW(SnapshotStore::write(sampleSnapshot(), temporary.path / "Hoardwell" / "deeper" / "snapshot.json"),
                 std::filesystem::filesystem_error);
}

// A missing file surfaces as std::system_error and unparsable text as SnapshotDecodingError, so
// callers can tell the two apart.
TEST(SnapshotStore, ReadingFailsForMissingOrDamagedFiles) {
    TemporaryFolder temporary;
    EXPECT_THROW(SnapshotStore::read(temporary.path / "absent.json"), std::system_error);
    std::ofstream(temporary.path / "garbage.json") << "{ not json";
    EXPECT_THROW(SnapshotStore::read(temporary.path / "garbage.json"), SnapshotDecodingError);
}
