#include "InventoryCore/SavedVariables/SavedVariablesReader.h"

#include <algorithm>
#include <system_error>

#include "InventoryCore/CBOR/CBORError.h"
#include "Platform/Files.h"

namespace hoardwell::SavedVariablesReader {

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 5> flavorFolders{"_forever_", "_classic_era_", "_anniversary_", "_classic_",
                                                        "_retail_"};

bool isPresent(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

LuaFile parse(const fs::path& folder, const std::string& fileName, size_t maxFileBytes) {
    try {
        return LuaParser::parseFile(readRegularFile(folder / fileName, maxFileBytes));
    } catch (const LuaParseError& error) {
        throw SavedVariablesError::unreadable(fileName, error.what());
    } catch (const RefusedFileError& error) {
        throw SavedVariablesError::unreadable(fileName, error.reason());
    } catch (const std::system_error& error) {
        throw SavedVariablesError::unreadable(fileName, error.code().message());
    }
}

}  // namespace

std::vector<fs::path> candidateFolders(const fs::path& root) {
    std::vector<fs::path> candidates;
    for (std::string_view flavor : flavorFolders) {
        const fs::path accounts = root / flavor / "WTF" / "Account";
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator entry(accounts, error), end; !error && entry != end; entry.increment(error))
            names.push_back(entry->path().filename().string());
        // UTF-8 byte order is Unicode scalar order.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            if (name == "SavedVariables") continue;
            fs::path folder = accounts / name / "SavedVariables";
            if (isPresent(folder / "Syndicator.lua")) candidates.push_back(std::move(folder));
        }
    }
    return candidates;
}

AccountData read(const fs::path& folder, Date now, size_t maxFileBytes) {
    if (!isPresent(folder / "Syndicator.lua")) throw SavedVariablesError::missingSyndicator(folder.string());

    AccountData account;
    account.folder = folder;
    account.readAt = now;
    {
        LuaFile syndicator = parse(folder, "Syndicator.lua", maxFileBytes);
        std::map<std::string, std::vector<Profession>> professionsByName;
        if (isPresent(folder / "TradeSkillMaster.lua"))
            professionsByName = professions(parse(folder, "TradeSkillMaster.lua", maxFileBytes));
        account.characters = characters(syndicator);
        for (CharacterInventory& character : account.characters) {
            auto found = professionsByName.find(character.name);
            if (found != professionsByName.end()) character.professions = found->second;
        }
    }
    if (isPresent(folder / "Auctionator.lua")) {
        LuaFile auctionator = parse(folder, "Auctionator.lua", maxFileBytes);
        try {
            account.ownScans = ownScans(auctionator);
        } catch (const CBORError& error) {
            throw SavedVariablesError::unreadable("Auctionator.lua", error.what());
        }
        account.vendorPrices = vendorPrices(auctionator);
    }
    return account;
}

}  // namespace hoardwell::SavedVariablesReader
