#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "InventoryCore/TradeSkillMaster/TSMPrices.h"
#include "Platform/Date.h"

namespace hoardwell::TradeSkillMaster {

// One data call of AppData.lua: `LoadData("<tag>","<key>",... downloadTime=<n> ...
// fields={...} ... data={{...},{...}} ...`. Row values are slices of the line.
struct AppDataBlock {
    std::string tag;
    std::string key;  // as written in the file
    Date time;
    std::vector<std::string> fields;
    // Every row's values one after another; row r is values[rowStarts[r] ... rowStarts[r + 1]),
    // at most as many values as there are field names.
    std::vector<std::string_view> values;
    std::vector<size_t> rowStarts;

    size_t rowCount() const { return rowStarts.empty() ? 0 : rowStarts.size() - 1; }
    // The row's value of the field; of a name listed twice the later value the row has wins.
    std::optional<std::string_view> value(size_t row, std::string_view field) const;
};

// Nothing when the line lacks the call's marker, its tag and key, "downloadTime=",
// "fields={" or "data={", or names more than 1,000 fields.
std::optional<AppDataBlock> appDataBlock(std::string_view line);

// Digits 0-9 and letters a-v (either case), most significant first; nothing for anything
// else, for the empty text and for values beyond 64 bits.
std::optional<int64_t> base32(std::string_view text);

// The prices of `realm` (or, without one, of the only realm key ending in "-<faction>")
// and of the region "forever-<region>". Nothing when the realm cannot be chosen, no realm
// block other than the historical one exists, or no item was read. Lines that give no block
// are skipped, and every block of the realm and region is read however many the file holds.
// Never throws on the file's content; stops with CancelledError when the thread's cancel
// token is cancelled.
std::optional<TSMPrices> parseAppData(std::string_view text, const std::optional<std::string>& realm,
                                      std::string_view faction, std::string_view region);

}  // namespace hoardwell::TradeSkillMaster
