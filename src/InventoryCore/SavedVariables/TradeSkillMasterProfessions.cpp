#include <algorithm>

#include "InventoryCore/SavedVariables/SavedVariablesReader.h"

namespace hoardwell::SavedVariablesReader {

namespace {

constexpr std::string_view professionsSuffix = "@internalData@playerProfessions";

std::vector<std::string_view> nonEmptyPieces(std::string_view key) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start <= key.size()) {
        size_t at = key.find('@', start);
        if (at == std::string_view::npos) at = key.size();
        if (at > start) pieces.push_back(key.substr(start, at - start));
        start = at + 1;
    }
    return pieces;
}

}  // namespace

std::map<std::string, std::vector<Profession>> professions(const LuaFile& tradeSkillMaster) {
    std::map<std::string, std::vector<Profession>> result;
    const LuaValue* database = tradeSkillMaster["TradeSkillMasterDB"];
    if (!database || !database->table()) return result;
    for (const LuaField& field : database->table()->named()) {
        std::string_view key = *field.key.text();
        if (!key.ends_with(professionsSuffix)) continue;
        std::vector<std::string_view> pieces = nonEmptyPieces(key);
        if (pieces.size() < 2) continue;
        const LuaTable* list = field.value.table();
        if (!list) continue;
        std::string_view name = pieces[1].substr(0, pieces[1].find(" - "));

        std::vector<Profession> found;
        for (const LuaField& entry : list->named()) {
            const LuaTable* profession = entry.value.table();
            if (!profession) continue;
            const LuaValue* level = (*profession)["level"];
            std::optional<int64_t> levelValue = level ? level->integer() : std::nullopt;
            if (!levelValue) continue;
            const LuaValue* maxLevel = (*profession)["maxLevel"];
            std::optional<int64_t> maxLevelValue = maxLevel ? maxLevel->integer() : std::nullopt;
            found.push_back(Profession{std::string(*entry.key.text()), *levelValue, maxLevelValue.value_or(*levelValue)});
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const Profession& a, const Profession& b) { return a.name < b.name; });
        result.insert_or_assign(std::string(name), std::move(found));
    }
    return result;
}

}  // namespace hoardwell::SavedVariablesReader
