#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CLI/Commands.h"
#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/Valuation/SnapshotStore.h"
#include "InventoryCore/Valuation/Valuator.h"
#include "Platform/Files.h"
#include "TestSupport/ChildProcess.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
using namespace hoardwell::cli;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

const fs::path fixture = fs::path(HOARDWELL_FIXTURES) / "cli" / "snapshot.json";

Json answerOf(const std::vector<std::string>& arguments, const fs::path& file = fixture) {
    auto outcome = runCommand(arguments, file);
    EXPECT_EQ(outcome.status, 0) << outcome.error;
    EXPECT_EQ(outcome.error, "");
    return Json::parse(outcome.output);
}

std::vector<std::string> idsOf(const Json& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item["id"]);
    return ids;
}

}  // namespace

TEST(CommandLineTool, ListsItemsByValueWithFiltersAndLimit) {
    using Ids = std::vector<std::string>;
    struct Case {
        std::vector<std::string> arguments;
        Ids ids;
        size_t matching;
    };
    const Case cases[] = {
        {{"items"}, {"210930", "222499", "2589", "3300", "2589#bound"}, 5},
        {{"items", "--decision", "keep"}, {"2589"}, 1},
        {{"items", "--decision", "soulbound"}, {"2589#bound"}, 1},
        {{"items", "--query", "LINEN"}, {"2589", "2589#bound"}, 2},
        {{"items", "--query", "cloth", "--decision", "soulbound"}, {"2589#bound"}, 1},
        {{"items", "--limit", "2"}, {"210930", "222499"}, 5},
        {{"items", "--limit", "0"}, {}, 5},
        {{"items", "--query", "nothing like it"}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        Json answer = answerOf(c.arguments);
        EXPECT_EQ(idsOf(answer["items"]), c.ids);
        EXPECT_EQ(answer["matching"], c.matching);
        EXPECT_EQ(answer["shown"], c.ids.size());
    }
}

TEST(CommandLineTool, ItemLinesCarryListPriceTrendAndPlaces) {
    Json line = answerOf({"items", "--limit", "1"})["items"][0];
    EXPECT_EQ(line["decision"], "sell");
    EXPECT_EQ(line["unitPrice"], 9000);
    EXPECT_EQ(line["value"], 1800000);
    EXPECT_EQ(line["listAt"], 8795);
    EXPECT_DOUBLE_EQ(line["trend7d"].get<double>(), -0.1);
    EXPECT_EQ(line["where"], (Json{{{"character", "Brannoc"}, {"place", "bags"}, {"count", 120}},
                                   {{"character", "Brannoc"}, {"place", "bank"}, {"count", 80}}}));
    EXPECT_FALSE(answerOf({"items", "--decision", "vendor"})["items"][0].contains("trend7d"));
}

TEST(CommandLineTool, FindsOneItemByIdKeyItemIDOrName) {
    struct Case {
        std::string text;
        std::string id;
        Json otherMatches;  // null: none
    };
    const Case cases[] = {
        {"2589#bound", "2589#bound", nullptr},
        {"2589", "2589", nullptr},
        {"210930", "210930", nullptr},
        {"linen cloth", "2589", Json::array({"2589#bound"})},
        {"POTION", "222499", nullptr},
        {"Rabbit's Foot", "3300", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Json item = answerOf({"item", c.text})["item"];
        EXPECT_EQ(item["id"], c.id);
        EXPECT_EQ(item.value("otherMatches", Json()), c.otherMatches);
    }
    Json full = answerOf({"item", "Bismuth Ore"})["item"];
    EXPECT_EQ(full["decisionTitle"], "Sell now");
    EXPECT_EQ(full["history"].size(), 2u);
    EXPECT_EQ(full["average7d"], 10000);
    EXPECT_EQ(full["reason"], "Worth 90s each and selling fast. Sell now while the price holds.");
}

TEST(CommandLineTool, SummaryStatusAndWarningsComeFromTheSnapshot) {
    Json summary = answerOf({"summary"});
    EXPECT_EQ(summary["gold"], 12345678 + 50000);
    EXPECT_EQ(summary["tradableValue"], 2405000 + 90000);
    EXPECT_EQ(summary["totals"][1], (Json{{"decision", "hold"}, {"title", "Hold for raids"}, {"count", 1}, {"value", 600000}}));
    EXPECT_EQ(summary["warnings"].size(), 2u);

    Json status = answerOf({"status"});
    EXPECT_EQ(status["generatedAt"], "2026-03-14T18:30:00Z");
    EXPECT_EQ(status["prices"]["set"], "eu-silvermoon");
    EXPECT_EQ(status["pricesUpdatedAt"], "2026-03-14T18:00:00Z");
    EXPECT_EQ(status["items"], 5);
    EXPECT_EQ(status["snapshotFile"], fixture.string());

    Json warnings = answerOf({"warnings"})["warnings"];
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0]["kind"], "mailExpiring");
}

TEST(CommandLineTool, RefusesBadInvocationsAndSnapshotsOnStandardError) {
    hoardwell::testing::TemporaryFolder folder;
    const fs::path broken = folder.path / "broken.json";
    std::ofstream(broken) << R"({"generatedAt": "2026-03-14T18:30:00Z", "folder": "/x"})";
    const fs::path garbage = folder.path / "garbage.json";
    std::ofstream(garbage) << "not json";
    struct Case {
        std::vector<std::string> arguments;
        fs::path file;
        std::string errorStart;
    };
    const Case cases[] = {
        {{}, fixture, "Usage: hoardwell"},
        {{"sell"}, fixture, "Unknown command \"sell\"."},
        {{"status", "now"}, fixture, "status takes no arguments."},
        {{"item"}, fixture, "item needs one TEXT."},
        {{"item", "a", "b"}, fixture, "item needs one TEXT."},
        {{"item", "Thunderfury"}, fixture, "No item matches \"Thunderfury\"."},
        {{"items", "--decision", "SELL"}, fixture, "--decision must be sell, hold, keep, vendor or soulbound"},
        {{"items", "--limit", "-1"}, fixture, "--limit must be a whole number of 0 or more"},
        {{"items", "--limit", "2.5"}, fixture, "--limit must be a whole number of 0 or more"},
        {{"items", "--limit"}, fixture, "--limit needs a value."},
        {{"items", "--sort", "name"}, fixture, "Unknown option --sort."},
        {{"status"}, folder.path / "absent.json", "No inventory snapshot yet: " + (folder.path / "absent.json").string()},
        {{"status"}, broken, "snapshot.json is not an inventory snapshot: "},
        {{"status"}, garbage, "snapshot.json is not an inventory snapshot: "},
        {{"status"}, folder.path, "snapshot.json could not be read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorStart);
        auto outcome = runCommand(c.arguments, c.file);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.output, "");
        EXPECT_EQ(outcome.error.rfind(c.errorStart, 0), 0u) << outcome.error;
        EXPECT_EQ(outcome.error.back(), '\n');
    }
}

TEST(CommandLineTool, ReadsTheSupportFolderAndWritesNothing) {
    hoardwell::testing::TemporaryFolder dataHome;
    fs::create_directories(dataHome.path / "Hoardwell");
    fs::copy_file(fixture, dataHome.path / "Hoardwell" / "snapshot.json");
    const auto before = fs::last_write_time(dataHome.path / "Hoardwell" / "snapshot.json");

    auto done = hoardwell::testing::runToEnd(HOARDWELL_CLI, {"items", "--limit", "1"}, {{"XDG_DATA_HOME", dataHome.path.string()}});
    EXPECT_EQ(done.status, 0) << done.error;
    EXPECT_EQ(idsOf(Json::parse(done.output)["items"]), std::vector<std::string>{"210930"});

    auto failed = hoardwell::testing::runToEnd(HOARDWELL_CLI, {"item", "nothing"}, {{"XDG_DATA_HOME", dataHome.path.string()}});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.output, "");
    EXPECT_EQ(failed.error, "No item matches \"nothing\".\n");

    std::vector<fs::path> entries(fs::recursive_directory_iterator(dataHome.path), {});
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(fs::last_write_time(dataHome.path / "Hoardwell" / "snapshot.json"), before);
}

// Three qualities of one potion, their links carrying the game's quality icons, read and
// valued as the app does: the tool finds each by the name the table shows.
TEST(CommandLineTool, FindsItemsByTheNamesAsShown) {
    hoardwell::testing::TemporaryFolder folder;
    std::string bags;
    for (int tier = 1; tier <= 3; ++tier) {
        const std::string id = std::to_string(212262 + tier);
        bags += "{ [\"itemID\"] = " + id + ", [\"itemCount\"] = " + std::to_string(tier * 10) +
                ", [\"quality\"] = 1, [\"isBound\"] = false, [\"itemLink\"] = \"|cnIQ1:|Hitem:" + id +
                "::::::::80:262:::::::::|h[Tempered Potion |A:Professions-ChatIcon-Quality-Tier" + std::to_string(tier) +
                ":17:23::1|a]|h|r\" },\n";
    }
    std::ofstream(folder.path / "Syndicator.lua")
        << "SYNDICATOR_DATA = { [\"Version\"] = 2, [\"Characters\"] = { [\"Aria-TwistingNether\"] = {\n"
           "[\"details\"] = { [\"character\"] = \"Aria\", [\"realm\"] = \"Twisting Nether\", "
           "[\"faction\"] = \"Horde\", [\"className\"] = \"MAGE\" },\n"
           "[\"money\"] = 100, [\"bags\"] = { {\n" + bags + "} } } } }\n";
    const Date now = Date::fromSeconds(1796083200);
    const AccountData account = SavedVariablesReader::read(folder.path, now);
    const fs::path file = folder.path / "Hoardwell" / "snapshot.json";
    SnapshotStore::write(Valuator::snapshot(account, nullptr, nullptr, nullptr, nullptr, {std::nullopt, {}, now}), file);

    for (int tier = 1; tier <= 3; ++tier) {
        const std::string name = "Tempered Potion (Tier " + std::to_string(tier) + ")";
        SCOPED_TRACE(name);
        Json item = answerOf({"item", name}, file)["item"];
        EXPECT_EQ(item["name"], name);
        EXPECT_EQ(item["itemID"], 212262 + tier);
        EXPECT_FALSE(item.contains("otherMatches"));
    }
    Json tempered = answerOf({"items", "--query", "tempered"}, file);
    EXPECT_EQ(tempered["matching"], 3);
    std::vector<std::string> names;
    for (const auto& item : tempered["items"]) names.push_back(item["name"]);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Tempered Potion (Tier 1)", "Tempered Potion (Tier 2)",
                                               "Tempered Potion (Tier 3)"}));
}
