/*
 * Builds one fixed InventorySnapshot from fixture files and checks the written file two ways.
 * First it compares the bytes with a stored snapshot.json; then Python's json module checks the
 * published form. goldenSnapshot() reads the fixture SavedVariables and decodes the market items
 * and history. It adds hand-made TradeSkillMaster figures, a house choice and settings, and hands
 * all of it to Valuator::snapshot. Both tests set the time zone to UTC before building, so date
 * text in the file does not follow the host's zone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "InventoryCore/Market/MarketDecoder.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/Valuation/ScopedTimeZone.h"
#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "InventoryCore/Valuation/SnapshotSamples.h"
#include "InventoryCore/Valuation/SnapshotStore.h"
#include "InventoryCore/Valuation/Valuator.h"
#include "Platform/Files.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/RequireTool.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using hoardwell::testing::ChildProcess;
using hoardwell::testing::findTool;
using hoardwell::testing::patience;
using hoardwell::testing::ScopedTimeZone;
using hoardwell::testing::TemporaryFolder;
using hoardwell::testing::utcDate;

namespace {

// HOARDWELL_FIXTURES is a path fixed at build time; the golden fixtures lie under
// valuation/golden.
const std::filesystem::path fixtures = std::filesystem::path(HOARDWELL_FIXTURES) / "valuation" / "golden";

// The fixture account with its market documents, TradeSkillMaster figures for three items,
// a raid date four days ahead and one override, valued at a fixed moment.
InventorySnapshot goldenSnapshot() {
    const Date now = utcDate(2026, 12, 16, 12);
    // Reading with the fixed now keeps every time-dependent field the same between runs.
    AccountData account = SavedVariablesReader::read(fixtures / "SavedVariables", now);
    // The folder as it would lie on a player's machine, not where the checkout is.
    account.folder = "/home/player/.wine/drive_c/Program Files (x86)/World of Warcraft/_retail_/WTF/Account/"
                     "PLAYER/SavedVariables";
    const MarketSnapshot market = MarketDecoder::snapshot(readFile(fixtures / "items.json"));
    const MarketHistory history = MarketDecoder::history(readFile(fixtures / "history.json"));
    // Update times two and three hours before now give fixed, distinct dates in the file.
    TSMPrices tsm{.origin = TSMPrices::Origin::desktopApp,
                  .realm = "twisting-nether",
                  .region = "eu",
                  .updatedAt = now.adding(-7200),
                  .regionUpdatedAt = now.adding(-10800)};
    tsm.items = {
        {2772, TSMItem{.marketValue = 2450, .minBuyout = 2400, .historical = 2380, .saleRate = 0.25, .soldPerDay = 35.5}},
        {14047, TSMItem{.marketValue = 1700, .regionMarketValue = 1650, .saleRate = 0.35, .soldPerDay = 120.4}},
        {7911, TSMItem{.marketValue = 5000, .saleRate = 0.05, .soldPerDay = 0.4}},
    };
    const HouseDetector::Choice choice{"twisting-nether", "Twisting Nether", 42, HouseDetector::Method::realmName()};
    // The raid at 20 Dec 19:30 is four and a third days after now, inside the 21-day hold window.
    // The one override holds item 8766.
    const ValuationSettings settings{utcDate(2026, 12, 20, 19, 30), {{"8766", Decision::hold}}, now};
    return Valuator::snapshot(account, &market, &history, &tsm, &choice, settings);
}

// Reads the file with Python's own JSON module and checks the published form: sorted keys
// at every level, no null, no escaped slash, dates in the one written form, and exactly
// the text Python's pretty printer gives for the same data.
constexpr const char* pythonCheck = R"PY(
import json, re, sys
text = open(sys.argv[1], encoding="utf-8").read()
def check(pairs):
    keys = [k for k, _ in pairs]
    assert keys == sorted(keys), "keys out of order: %r" % keys
    assert len(set(keys)) == len(keys), "key written twice: %r" % keys
    for k, v in pairs:
        assert v is not None, "null member " + k
        if isinstance(v, list):
            assert None not in v, "null element in " + k
    return dict(pairs)
data = json.loads(text, object_pairs_hook=check)
assert "\\/" not in text, "escaped slash"
dates = re.compile(r"^-?\d{4,}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
def walk(value, key=""):
    if isinstance(value, dict):
        for k, v in value.items(): walk(v, k)
    elif isinstance(value, list):
        for v in value: walk(v, key)
    elif key in ("generatedAt", "raidDate", "expiresAt", "ownScanDate", "date", "updatedAt", "regionUpdatedAt"):
        assert isinstance(value, str) and dates.match(value), "date %s = %r" % (key, value)
walk(data)
again = json.dumps(data, indent=2, separators=(",", " : "), sort_keys=True, ensure_ascii=False)
assert again == text, "pretty form differs from Python's"
)PY";

}  // namespace

TEST(GoldenSnapshot, FixtureAccountGivesTheExpectedFile) {
    ScopedTimeZone zone("UTC");
    const InventorySnapshot snapshot = goldenSnapshot();
    TemporaryFolder temporary;
    const auto written = temporary.path / "Hoardwell" / SnapshotStore::fileName;
    // The Hoardwell subfolder is not made here, so write has to create it before the file can be
    // read back.
    SnapshotStore::write(snapshot, written);
    // Any change to the encoding or to the valuation rules shows up here as a text difference from
    // the stored file.
    EXPECT_EQ(readFile(written), readFile(fixtures / "snapshot.json"));
    // Reading back must give an equal snapshot, so every written field survives the round trip.
    EXPECT_EQ(SnapshotStore::read(written), snapshot);
}

TEST(GoldenSnapshot, PythonReadsTheFileInThePublishedForm) {
    ScopedTimeZone zone("UTC");
    TemporaryFolder temporary;
    const auto written = temporary.path / "snapshot.json";
    SnapshotStore::write(goldenSnapshot(), written);
    HOARDWELL_GREQUIRE_TOOL("python3", "python3");
    ChildProcess python(findTool("python3"), {"-c", pythonCheck, written.string()});
    // Closing stdin leaves the script nothing to wait for on its input.
    python.closeInput();
    // wait gives nullopt if the process still runs after patience, which is then reported instead
    // of waited on without end.
    const std::optional<int> status = python.wait(patience);
    ASSERT_TRUE(status) << "python3 still ran " << patience.count() / 1000 << " s after it started";
    // A non-zero exit means one of the script's assertions failed; its message is in python's
    // error output.
    EXPECT_EQ(*status, 0) << "python3's check of " << written << " failed: " << python.error();
}
