#include "App/Support/SavedVariablesFixture.h"

#include <fstream>

namespace hoardwell::apptest {

namespace {

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string slot(const FixtureItem& item) {
    const std::string id = std::to_string(item.itemID);
    return "{\n[\"itemID\"] = " + id + ",\n[\"itemCount\"] = " + std::to_string(item.count) +
           ",\n[\"quality\"] = " + std::to_string(item.quality) + ",\n[\"itemLink\"] = \"|cnIQ" +
           std::to_string(item.quality) + ":|Hitem:" + id + "::::::::60:::::::::|h[" + item.name + "]|h|r\",\n" +
           "[\"isBound\"] = " + (item.bound ? "true" : "false") + ",\n},\n";
}

}  // namespace

SavedVariablesFixture::SavedVariablesFixture(std::filesystem::path at) : folder(std::move(at)) {
    std::filesystem::create_directories(folder);
}

std::filesystem::path SavedVariablesFixture::inGameRoot(const std::filesystem::path& root, const std::string& account) {
    return root / "_retail_" / "WTF" / "Account" / account / "SavedVariables";
}

std::string SavedVariablesFixture::syndicatorText() const {
    std::string text = "SYNDICATOR_DATA = {\n[\"Version\"] = 2,\n[\"Characters\"] = {\n";
    for (const auto& character : characters) {
        std::string realmKey;
        for (char c : character.realm)
            if (c != ' ') realmKey += c;
        text += "[\"" + character.name + "-" + realmKey + "\"] = {\n[\"details\"] = {\n[\"character\"] = \"" +
                character.name + "\",\n[\"realm\"] = \"" + character.realm + "\",\n[\"faction\"] = \"" +
                character.faction + "\",\n[\"className\"] = \"WARRIOR\",\n},\n[\"money\"] = " +
                std::to_string(character.money) + ",\n[\"bags\"] = {\n{\n";
        for (const auto& item : character.bags) text += slot(item);
        text += "},\n},\n},\n";
    }
    return text + "},\n}\n";
}

void SavedVariablesFixture::writeSyndicator() const { writeText(folder / "Syndicator.lua", syndicatorText()); }

void SavedVariablesFixture::writeAll() const {
    writeSyndicator();
    writeText(folder / "Auctionator.lua", "AUCTIONATOR_PRICE_DATABASE = {\n[\"__dbversion\"] = 8,\n}\n"
                                          "AUCTIONATOR_VENDOR_PRICE_CACHE = {\n[\"2589\"] = 13,\n}\n");
    writeText(folder / "TradeSkillMaster.lua", "TradeSkillMasterDB = {\n}\n");
}

SavedVariablesFixture hordeAccount(const std::filesystem::path& folder) {
    SavedVariablesFixture fixture(folder);
    fixture.characters.push_back(
        {"Brakka", "Twisting Nether", "Horde", 12345678, {{2772, 20, 1, "Iron Ore"}, {2589, 40, 1, "Linen Cloth"}}});
    return fixture;
}

}  // namespace hoardwell::apptest
