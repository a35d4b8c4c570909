#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hoardwell::apptest {

struct FixtureItem {
    int64_t itemID = 0;
    int64_t count = 1;
    int quality = 1;
    std::string name{};
    bool bound = false;
};

struct FixtureCharacter {
    std::string name{};
    std::string realm = "Twisting Nether";
    std::string faction = "Horde";
    int64_t money = 0;
    std::vector<FixtureItem> bags{};
};

// Writes a SavedVariables folder as the game does: Syndicator.lua with the characters, and
// optionally small Auctionator.lua and TradeSkillMaster.lua files.
struct SavedVariablesFixture {
    std::filesystem::path folder;
    std::vector<FixtureCharacter> characters{};

    explicit SavedVariablesFixture(std::filesystem::path folder);

    // The folder of an account inside a game root: <root>/_retail_/WTF/Account/<account>/SavedVariables.
    static std::filesystem::path inGameRoot(const std::filesystem::path& root, const std::string& account = "ACCOUNT");

    std::string syndicatorText() const;
    void writeSyndicator() const;
    void writeAll() const;  // Syndicator.lua, Auctionator.lua and TradeSkillMaster.lua
};

// One Horde character on Twisting Nether with two stacks in the bags.
SavedVariablesFixture hordeAccount(const std::filesystem::path& folder);

}  // namespace hoardwell::apptest
