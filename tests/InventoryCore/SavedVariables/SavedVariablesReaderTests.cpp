#include <gtest/gtest.h>

#include <filesystem>

#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "InventoryCore/SavedVariables/SavedVariablesTestFolder.h"

using namespace hoardwell;
using hoardwell::testing::SavedVariablesFolder;
namespace fs = std::filesystem;

namespace {

const Date readTime = Date::fromSeconds(1'700'000'000);

std::string readFailure(const fs::path& folder) {
    try {
        SavedVariablesReader::read(folder, readTime);
    } catch (const SavedVariablesError& error) {
        return error.what();
    }
    return "no failure";
}

std::vector<std::string> names(const std::vector<CharacterInventory>& characters) {
    std::vector<std::string> result;
    for (const CharacterInventory& character : characters) result.push_back(character.name);
    return result;
}

}  // namespace

TEST(SavedVariablesReader, CandidateFoldersByFlavorThenAccount) {
    hoardwell::testing::TemporaryFolder root;
    auto account = [&](const std::string& flavor, const std::string& name, bool withSyndicator) {
        fs::path folder = root.path / flavor / "WTF" / "Account" / name / "SavedVariables";
        fs::create_directories(folder);
        if (withSyndicator) std::ofstream(folder / "Syndicator.lua") << "";
        return folder;
    };
    fs::path retailB = account("_retail_", "B", true);
    fs::path retailA = account("_retail_", "A", true);
    account("_retail_", "C", false);
    fs::path classicEra = account("_classic_era_", "Z", true);
    account("_classic_era_", "SavedVariables", true);  // the account-wide folder beside the accounts
    fs::create_directories(root.path / "_beta_" / "WTF" / "Account" / "X" / "SavedVariables");
    std::ofstream(root.path / "_beta_" / "WTF" / "Account" / "X" / "SavedVariables" / "Syndicator.lua") << "";

    const std::vector<fs::path> expected = {classicEra, retailA, retailB};
    EXPECT_EQ(SavedVariablesReader::candidateFolders(root.path), expected);
    EXPECT_TRUE(SavedVariablesReader::candidateFolders(root.path / "missing").empty());
}

TEST(SavedVariablesReader, WatchedFiles) {
    const std::vector<std::string_view> expected = {"Syndicator.lua", "Auctionator.lua", "TradeSkillMaster.lua"};
    EXPECT_EQ(std::vector<std::string_view>(SavedVariablesReader::watchedFiles.begin(),
                                            SavedVariablesReader::watchedFiles.end()),
              expected);
}

TEST(SavedVariablesReader, MissingSyndicatorNamesTheFolder) {
    SavedVariablesFolder folder;
    folder.write("TradeSkillMaster.lua", "TradeSkillMasterDB = {}");
    folder.write("Auctionator.lua", "AUCTIONATOR_CONFIG = {}");
    EXPECT_EQ(readFailure(folder.root.path),
              "Syndicator.lua was not found in " + folder.root.path.string() +
                  ". Install the Syndicator addon, log in on each character and type /reload.");
    EXPECT_EQ(SavedVariablesError::missingSyndicator("/x"), SavedVariablesError::missingSyndicator("/x"));
    EXPECT_FALSE(SavedVariablesError::missingSyndicator("/x") == SavedVariablesError::unreadable("/x", ""));
}

TEST(SavedVariablesReader, ABrokenFileFailsTheWholeRead) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string description;
    };
    const std::string validSyndicator = "SYNDICATOR_DATA = {}";
    const Case cases[] = {
        {"syntax error in Syndicator.lua",
         {{"Syndicator.lua", "SYNDICATOR_DATA = {"}},
         "Syndicator.lua could not be read: Lua parse error at byte 19: unterminated table"},
        {"syntax error in TradeSkillMaster.lua",
         {{"Syndicator.lua", validSyndicator}, {"TradeSkillMaster.lua", "TradeSkillMasterDB = [[x]]"}},
         "TradeSkillMaster.lua could not be read: Lua parse error at byte 21: unexpected byte 91"},
        {"syntax error in Auctionator.lua",
         {{"Syndicator.lua", validSyndicator}, {"Auctionator.lua", "AUCTIONATOR_PRICE_DATABASE = 'x"}},
         "Auctionator.lua could not be read: Lua parse error at byte 31: unterminated string"},
        {"truncated CBOR chunk",
         {{"Syndicator.lua", validSyndicator},
          {"Auctionator.lua", "AUCTIONATOR_PRICE_DATABASE = {['R H'] = {serialized = true, 'Dab'}}"}},
         "Auctionator.lua could not be read: CBOR decode error at byte 1: truncated string"},
    };
    for (const Case& c : cases) {
        SavedVariablesFolder folder;
        for (const auto& [name, contents] : c.files) folder.write(name, contents);
        EXPECT_EQ(readFailure(folder.root.path), c.description) << c.name;
    }

    SavedVariablesFolder folder;
    fs::create_directory(folder.root.path / "Syndicator.lua");
    EXPECT_EQ(readFailure(folder.root.path), "Syndicator.lua could not be read: not a regular file");
}

TEST(SavedVariablesReader, EmptyOrForeignSyndicatorGivesNoCharacters) {
    for (const char* contents : {"", "SYNDICATOR_CONFIG = {}", "SYNDICATOR_DATA = {Characters = 5}"}) {
        SavedVariablesFolder folder;
        folder.write("Syndicator.lua", contents);
        AccountData account = SavedVariablesReader::read(folder.root.path, readTime);
        EXPECT_TRUE(account.characters.empty()) << contents;
        EXPECT_TRUE(account.ownScans.empty());
        EXPECT_TRUE(account.vendorPrices.empty());
        EXPECT_EQ(account.folder, folder.root.path);
        EXPECT_EQ(account.readAt, readTime);
    }
}

TEST(SavedVariablesReader, CharactersAreReadLenientlyAndRichestFirst) {
    SavedVariablesFolder folder;
    folder.write("Syndicator.lua", R"lua(
SYNDICATOR_DATA = {
  ["Version"] = 2,
  ["Characters"] = {
    ["Poor-Realm"] = { details = { character = "Poor", realm = "Realm", faction = "Alliance", className = "MAGE" }, money = 500 },
    ["RichA-Realm"] = { details = { character = "RichA" }, money = 900 },
    ["RichB-Realm"] = { details = { character = "RichB", realm = "Realm" }, money = 900 },
    ["NoDetails-Realm"] = { money = 5000 },
    ["NoName-Realm"] = { details = { realm = "Realm" }, money = 6000 },
    ["Hidden"] = "not a table",
    [7] = { details = { character = "IntegerKey" }, money = 7000 },
    ["MoneyInDetails-Realm"] = { details = { character = "MoneyInDetails", money = 100 } },
  },
}
)lua");
    AccountData account = SavedVariablesReader::read(folder.root.path, readTime);
    ASSERT_EQ(account.characters.size(), 4u);
    std::vector<std::string> richest = names(account.characters);
    std::sort(richest.begin(), richest.begin() + 2);
    EXPECT_EQ(richest, (std::vector<std::string>{"RichA", "RichB", "Poor", "MoneyInDetails"}));
    EXPECT_EQ(account.characters[3].money, 0);
    const CharacterInventory& poor = account.characters[2];
    EXPECT_EQ(poor.realm, "Realm");
    EXPECT_EQ(poor.faction, "Alliance");
    EXPECT_EQ(poor.className, "MAGE");
    EXPECT_EQ(poor.money, 500);
    const CharacterInventory& richA = account.characters[0].name == "RichA" ? account.characters[0] : account.characters[1];
    EXPECT_EQ(richA.realm, "");
    EXPECT_EQ(richA.faction, "");
    EXPECT_EQ(richA.className, "");
}

TEST(SavedVariablesReader, RecordsFromEveryPlace) {
    SavedVariablesFolder folder;
    folder.write("Syndicator.lua", R"lua(
SYNDICATOR_DATA = {
  ["Characters"] = {
    ["Hero-Realm"] = {
      details = { character = "Hero" },
      bags = {
        [0] = { { itemID = 1, itemCount = 1 } },
        { { itemID = 10, itemCount = 2, quality = 3, isBound = false,
            itemLink = "|cff0070dd|Hitem:10::::::::|h[Sword]|h|r" },
          {},
          { itemID = 11 },
          { itemID = 12, itemCount = 1, itemLink = "|Hitem:12::::::-7::|h[Ring]|h" } },
        { { itemID = 13, itemCount = 5, isBound = true, itemLink = "no name here" } },
        [4] = { { itemID = 14, itemCount = 1 } },
      },
      bank = { { { itemID = 20, itemCount = 1, quality = 12.5 } } },
      bankTabs = {
        { name = "Tab", slots = { { itemID = 30, itemCount = 4 } } },
        { name = "No slots" },
        "not a tab",
        { slots = { nil, { itemID = 31, itemCount = 1 } } },
      },
      mail = { { itemID = 40, itemCount = 1, expirationTime = 1700086400 }, { itemID = 41, itemCount = 1, expirationTime = "soon" } },
      auctions = { { itemID = 50, itemCount = 2, expirationTime = 1700000000.5 } },
    },
  },
}
)lua");
    AccountData account = SavedVariablesReader::read(folder.root.path, readTime);
    ASSERT_EQ(account.characters.size(), 1u);
    struct Expected {
        int64_t itemID;
        int64_t count;
        ItemPlace place;
        std::optional<bool> isBound;
        int64_t quality;
        std::string name;
        std::optional<double> expiresAt;
    };
    const std::vector<Expected> expected = {
        {10, 2, ItemPlace::bags, false, 3, "Sword", std::nullopt},
        {12, 1, ItemPlace::bags, std::nullopt, 1, "Ring", std::nullopt},
        {13, 5, ItemPlace::bags, true, 1, "Item 13", std::nullopt},
        {14, 1, ItemPlace::bags, std::nullopt, 1, "Item 14", std::nullopt},
        {20, 1, ItemPlace::bank, std::nullopt, 1, "Item 20", std::nullopt},
        {30, 4, ItemPlace::bank, std::nullopt, 1, "Item 30", std::nullopt},
        {31, 1, ItemPlace::bank, std::nullopt, 1, "Item 31", std::nullopt},
        {40, 1, ItemPlace::mail, std::nullopt, 1, "Item 40", 1700086400},
        {41, 1, ItemPlace::mail, std::nullopt, 1, "Item 41", std::nullopt},
        {50, 2, ItemPlace::auctions, std::nullopt, 1, "Item 50", 1700000000.5},
    };
    const std::vector<InventoryRecord>& records = account.characters[0].records;
    ASSERT_EQ(records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const InventoryRecord& record = records[i];
        const Expected& want = expected[i];
        EXPECT_EQ(record.itemID, want.itemID) << i;
        EXPECT_EQ(record.count, want.count) << i;
        EXPECT_EQ(record.place, want.place) << i;
        EXPECT_EQ(record.isBound, want.isBound) << i;
        EXPECT_EQ(record.quality, want.quality) << i;
        EXPECT_EQ(record.name, want.name) << i;
        EXPECT_EQ(record.expiresAt.has_value(), want.expiresAt.has_value()) << i;
        if (want.expiresAt && record.expiresAt) {
            EXPECT_EQ(record.expiresAt->secondsSince1970, *want.expiresAt) << i;
        }
    }
    EXPECT_EQ(records[1].auctionKey(), "gr:12:-7");
    EXPECT_EQ(records[0].link, "|cff0070dd|Hitem:10::::::::|h[Sword]|h|r");
    EXPECT_EQ(records[3].link, "");
}

TEST(SavedVariablesReader, ProfessionsFromTradeSkillMaster) {
    SavedVariablesFolder folder;
    folder.write("Syndicator.lua", R"lua(
SYNDICATOR_DATA = { Characters = {
  ["Hero-Realm One"] = { details = { character = "Hero", realm = "Realm One" }, money = 3 },
  ["Hero-Realm Two"] = { details = { character = "Hero", realm = "Realm Two" }, money = 2 },
  ["internalData-X"] = { details = { character = "internalData" }, money = 1 },
  ["Other-X"] = { details = { character = "Other" }, money = 0 },
} }
)lua");
    folder.write("TradeSkillMaster.lua", R"lua(
TradeSkillMasterDB = {
  ["c@Hero - Realm One@internalData@playerProfessions"] = {
    ["Tailoring"] = { level = 75, maxLevel = 100 },
    ["Enchanting"] = { level = 40 },
    ["Cooking"] = { level = 12.5, maxLevel = 75 },
    ["Fishing"] = "not a table",
  },
  ["@@Hero@internalData@playerProfessions"] = { ["Mining"] = { level = 1, maxLevel = 2 } },
  ["c@Other - X@internalData@playerProfessionsAndMore"] = { ["Mining"] = { level = 1 } },
  ["c@Other - X@internalData@somethingElse"] = { ["Mining"] = { level = 1 } },
  ["@internalData@playerProfessions"] = { ["Mining"] = { level = 1 } },
  ["c@Other@internalData@playerProfessions"] = 5,
}
)lua");
    AccountData account = SavedVariablesReader::read(folder.root.path, readTime);
    ASSERT_EQ(names(account.characters), (std::vector<std::string>{"Hero", "Hero", "internalData", "Other"}));
    const std::vector<Profession> hero = {{"Enchanting", 40, 40}, {"Tailoring", 75, 100}};
    EXPECT_EQ(account.characters[0].professions, hero);
    EXPECT_EQ(account.characters[1].professions, hero);
    EXPECT_EQ(account.characters[2].professions, (std::vector<Profession>{{"Mining", 1, 2}}));
    EXPECT_TRUE(account.characters[3].professions.empty());
}
