#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "InventoryCore/TradeSkillMaster/TSMPrices.h"

namespace hoardwell::TradeSkillMaster {

// The rows of a CSV price file under the names of its first line.
struct CSVTable {
    std::vector<std::string> columns;
    // Every row's fields one after another; row r is values[rowStarts[r] ... rowStarts[r + 1]),
    // at most as many fields as there are column names.
    std::vector<std::string> values;
    std::vector<size_t> rowStarts{0};

    size_t rowCount() const { return rowStarts.size() - 1; }
    // The row's field of the column; of a name listed twice the later field the row has wins.
    std::optional<std::string_view> value(size_t row, std::string_view column) const;
    // The row as a map from column name to field.
    std::map<std::string, std::string> row(size_t row) const;
};

// The fields of one line: commas separate, double quotes quote (two of them inside quotes
// stand for one), nothing is trimmed, and a line ending in a comma ends with an empty field.
std::vector<std::string> fields(std::string_view line);

// Lines end at any Unicode line break; empty lines are skipped. Throws
// MarketDecodingError("TradeSkillMaster price file") when the bytes are not UTF-8.
CSVTable csv(std::string_view bytes);

// The realm file's figures (and the region file's, when given) as prices of the public
// files. Throws MarketDecodingError("TradeSkillMaster price file") when either file is not
// UTF-8, no realm row with an item has a readable "updatedAt", or no item was read.
TSMPrices parsePublicFiles(std::string_view realm, std::optional<std::string_view> region,
                           const std::string& realmSlug, const std::string& regionSlug);

}  // namespace hoardwell::TradeSkillMaster
