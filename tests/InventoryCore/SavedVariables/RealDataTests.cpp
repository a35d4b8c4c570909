#include <gtest/gtest.h>

#include <filesystem>

#include "InventoryCore/SavedVariables/SavedVariablesReader.h"
#include "TestSupport/RequireTool.h"
#include "TestSupport/TemporaryFolder.h"

using namespace hoardwell;
namespace fs = std::filesystem;

// The expected figures were counted independently: stock lua5.4 loads the files and
// tests/tools/count_realdata.lua counts them with a CBOR decoder of its own.
TEST(RealData, AddonFilesReadAsCounted) {
    const fs::path realdata = HOARDWELL_REALDATA;
    const fs::path syndicator = realdata / "retail-twistingnether" / "Syndicator.lua";
    const fs::path auctionator = realdata / "classic-gehennas" / "Auctionator.lua";
    HOARDWELL_GREQUIRE(fs::exists(syndicator) && fs::exists(auctionator),
                       "real addon files not present in " + realdata.string());

    // The reader takes one folder; link both files into a fresh one.
    hoardwell::testing::TemporaryFolder folder;
    fs::create_symlink(syndicator, folder.path / "Syndicator.lua");
    fs::create_symlink(auctionator, folder.path / "Auctionator.lua");
    AccountData account = SavedVariablesReader::read(folder.path, Date::fromSeconds(0));

    struct Character {
        std::string name, realm;
        int64_t money;
        size_t bags, bank, mail, auctions;
    };
    const std::vector<Character> expectedCharacters = {
        {"Mbuzi", "Twisting Nether", 1005438380, 65, 241, 0, 0},
        {"Bægnaskeren", "Twisting Nether", 748978639, 80, 0, 0, 0},
        {"Mbuzi", "Draenor", 20510078, 94, 0, 0, 0},
        {"Driplitty", "Twisting Nether", 9193641, 13, 0, 0, 0},
        {"Mbuzipriest", "Twisting Nether", 74295, 71, 0, 0, 0},
        {"Lilgoat", "Twisting Nether", 8171, 38, 0, 0, 0},
        {"Bæenjoyer", "Twisting Nether", 6094, 84, 0, 0, 0},
        {"Ponypala", "Twisting Nether", 4676, 53, 0, 0, 0},
        {"Dådyret", "Draenor", 3732, 99, 0, 0, 0},
        {"Kassedamen", "Twisting Nether", 2938, 66, 0, 1, 0},
    };
    ASSERT_EQ(account.characters.size(), expectedCharacters.size());
    for (size_t i = 0; i < expectedCharacters.size(); ++i) {
        const Character& want = expectedCharacters[i];
        const CharacterInventory& character = account.characters[i];
        EXPECT_EQ(character.name, want.name) << i;
        EXPECT_EQ(character.realm, want.realm) << i;
        EXPECT_EQ(character.money, want.money) << i;
        size_t perPlace[4] = {};
        for (const InventoryRecord& record : character.records) ++perPlace[static_cast<size_t>(record.place)];
        EXPECT_EQ(perPlace[0], want.bags) << want.name;
        EXPECT_EQ(perPlace[1], want.bank) << want.name;
        EXPECT_EQ(perPlace[2], want.mail) << want.name;
        EXPECT_EQ(perPlace[3], want.auctions) << want.name;
    }

    struct House {
        std::string key;
        size_t entries, historyDays, availableDays, withLatest;
    };
    const std::vector<House> expectedHouses = {
        {"Firemaw Alliance", 0, 0, 0, 0},       {"Garalon", 2235, 2685, 2669, 2235},
        {"Gehennas", 16440, 26878, 26713, 16440}, {"Gehennas Horde", 26761, 48787, 48781, 26761},
        {"Golemagg Alliance", 0, 0, 0, 0},      {"Golemagg Horde", 428, 0, 0, 428},
        {"Jin'do Horde", 0, 0, 0, 0},           {"Razorgore Horde", 0, 0, 0, 0},
        {"Spineshatter Horde", 197, 290, 268, 197}, {"Thekal Horde", 888, 0, 0, 888},
    };
    ASSERT_EQ(account.ownScans.size(), expectedHouses.size());
    for (size_t i = 0; i < expectedHouses.size(); ++i) {
        const House& want = expectedHouses[i];
        const OwnScanPrices& house = account.ownScans[i];
        EXPECT_EQ(house.houseKey, want.key);
        size_t history = 0, available = 0, withLatest = 0;
        for (const auto& [key, entry] : house.entries) {
            history += entry.history.size();
            available += entry.available.size();
            withLatest += entry.latest.has_value();
        }
        EXPECT_EQ(house.entries.size(), want.entries) << want.key;
        EXPECT_EQ(history, want.historyDays) << want.key;
        EXPECT_EQ(available, want.availableDays) << want.key;
        EXPECT_EQ(withLatest, want.withLatest) << want.key;
    }
    EXPECT_EQ(account.vendorPrices.size(), 1931u);
    // No house is named after the richest character's realm, so the largest one is primary.
    ASSERT_NE(account.primaryScans(), nullptr);
    EXPECT_EQ(account.primaryScans()->houseKey, "Gehennas Horde");
}
