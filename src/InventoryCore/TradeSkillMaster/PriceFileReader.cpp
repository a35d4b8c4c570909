#include "InventoryCore/TradeSkillMaster/PriceFileReader.h"

#include <cmath>
#include <limits>

#include "InventoryCore/Market/MarketDecodingError.h"
#include "Platform/Cancellation.h"
#include "Platform/Numbers.h"
#include "Platform/UTF8.h"

namespace hoardwell::TradeSkillMaster {

namespace {

constexpr const char* priceFileShape = "TradeSkillMaster price file";

// A price file holds one row per item of a realm or region, a few hundred thousand at most,
// of about ten values. A kept value takes some 32 bytes and a row 8 beside the file, so these
// budgets hold a table under 300 MiB however short its rows are.
constexpr int64_t maxRows = 2'000'000;
constexpr int64_t maxValues = 8'000'000;
// A row's fields past the header's are dropped unread; the header itself names a few dozen.
constexpr size_t maxColumns = 1'000;

[[noreturn]] void tooMany(int64_t limit, const char* what) {
    throw MarketDecodingError(std::string(priceFileShape) + " with more than " + integerText(limit) + " " + what);
}

// Appends the line's fields up to `limit` of them in `out`; the rest are not read.
void appendFields(std::string_view line, std::vector<std::string>& out, size_t limit) {
    if (out.size() >= limit) return;
    if (line.find('"') == std::string_view::npos) {
        for (;;) {
            size_t comma = line.find(',');
            out.emplace_back(line.substr(0, comma));
            if (out.size() == limit) return;
            if (comma == std::string_view::npos) return;
            line.remove_prefix(comma + 1);
        }
    }
    std::string field;
    bool inQuotes = false;
    bool justClosed = false;
    for (char c : line) {
        if (inQuotes) {
            if (c == '"') {
                inQuotes = false;
                justClosed = true;
            } else {
                field += c;
            }
            continue;
        }
        if (c == ',') {
            out.push_back(std::move(field));
            if (out.size() == limit) return;
            field.clear();
        } else if (c == '"') {
            if (justClosed) field += '"';
            inQuotes = true;
        } else {
            field += c;
        }
        justClosed = false;
    }
    out.push_back(std::move(field));
}

// Length of the line break starting at `position`, or 0. The text is valid UTF-8.
size_t lineBreakLength(std::string_view text, size_t position) {
    unsigned char c = static_cast<unsigned char>(text[position]);
    if (c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
    if (c == 0xC2 && position + 1 < text.size() && static_cast<unsigned char>(text[position + 1]) == 0x85) return 2;
    if (c == 0xE2 && position + 2 < text.size() && static_cast<unsigned char>(text[position + 1]) == 0x80) {
        unsigned char last = static_cast<unsigned char>(text[position + 2]);
        if (last == 0xA8 || last == 0xA9) return 3;
    }
    return 0;
}

template <typename Visit>
void forEachLine(std::string_view text, Visit visit) {
    size_t start = 0;
    for (size_t position = 0; position < text.size();) {
        size_t length = lineBreakLength(text, position);
        if (length == 0) {
            ++position;
            continue;
        }
        if (position > start) visit(text.substr(start, position - start));
        position += length;
        start = position;
    }
    if (start < text.size()) visit(text.substr(start));
}

std::optional<size_t> positionIn(const std::vector<size_t>& positions, size_t count) {
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        if (*it < count) return *it;
    return std::nullopt;
}

std::vector<size_t> positionsOf(const std::vector<std::string>& columns, std::string_view name) {
    std::vector<size_t> positions;
    for (size_t index = 0; index < columns.size(); ++index)
        if (columns[index] == name) positions.push_back(index);
    return positions;
}

// Reads the named columns of a table's rows with their positions worked out once.
class Columns {
public:
    explicit Columns(const CSVTable& table) : table_(table) {}

    std::optional<std::string_view> text(size_t row, const std::vector<size_t>& positions) const {
        size_t begin = table_.rowStarts[row];
        auto position = positionIn(positions, table_.rowStarts[row + 1] - begin);
        if (!position) return std::nullopt;
        return table_.values[begin + *position];
    }
    std::optional<int64_t> integer(size_t row, const std::vector<size_t>& positions) const {
        auto value = text(row, positions);
        return value ? parseInt64(*value) : std::nullopt;
    }
    // Decimal with an optional sign and exponent; a figure that is not finite counts as missing.
    std::optional<double> number(size_t row, const std::vector<size_t>& positions) const {
        auto value = text(row, positions);
        if (!value) return std::nullopt;
        std::string_view digits = *value;
        if (digits.starts_with('+')) digits.remove_prefix(1);
        if (digits.empty() || !(digits.front() == '.' || digits.front() == '-' ||
                                (digits.front() >= '0' && digits.front() <= '9')))
            return std::nullopt;
        auto parsed = parseDouble(digits);
        if (!parsed || !std::isfinite(*parsed)) return std::nullopt;
        return parsed;
    }
    std::optional<Date> date(size_t row, const std::vector<size_t>& positions) const {
        auto value = text(row, positions);
        return value ? parseISO8601(*value) : std::nullopt;
    }
    std::vector<size_t> positions(std::string_view name) const { return positionsOf(table_.columns, name); }

private:
    const CSVTable& table_;
};

}  // namespace

std::optional<std::string_view> CSVTable::value(size_t row, std::string_view column) const {
    if (row >= rowCount()) return std::nullopt;
    size_t begin = rowStarts[row];
    auto position = positionIn(positionsOf(columns, column), rowStarts[row + 1] - begin);
    if (!position) return std::nullopt;
    return values[begin + *position];
}

std::map<std::string, std::string> CSVTable::row(size_t row) const {
    std::map<std::string, std::string> result;
    if (row >= rowCount()) return result;
    for (size_t index = rowStarts[row]; index < rowStarts[row + 1]; ++index)
        result[columns[index - rowStarts[row]]] = values[index];
    return result;
}

std::vector<std::string> fields(std::string_view line) {
    std::vector<std::string> out;
    appendFields(line, out, std::numeric_limits<size_t>::max());
    return out;
}

CSVTable csv(std::string_view bytes) {
    if (!isValidUTF8(bytes)) throw MarketDecodingError(priceFileShape);
    CSVTable table;
    bool header = true;
    std::vector<std::string> lineFields;
    size_t lines = 0;
    forEachLine(bytes, [&](std::string_view line) {
        if ((++lines & 0xFFF) == 0) throwIfCancelled();
        if (header) {
            appendFields(line, table.columns, maxColumns + 1);
            if (table.columns.size() > maxColumns) tooMany(maxColumns, "columns");
            header = false;
            return;
        }
        if (table.rowCount() == static_cast<size_t>(maxRows)) tooMany(maxRows, "rows");
        lineFields.clear();
        appendFields(line, lineFields, table.columns.size());
        size_t count = lineFields.size();
        if (table.values.size() + count > static_cast<size_t>(maxValues)) tooMany(maxValues, "values");
        for (size_t index = 0; index < count; ++index) table.values.push_back(std::move(lineFields[index]));
        table.rowStarts.push_back(table.values.size());
    });
    return table;
}

TSMPrices parsePublicFiles(std::string_view realm, std::optional<std::string_view> region,
                           const std::string& realmSlug, const std::string& regionSlug) {
    TSMPrices prices;
    prices.origin = TSMPrices::Origin::publicFiles;
    prices.realm = realmSlug;
    prices.region = regionSlug;
    std::optional<Date> updatedAt;

    {
        // The realm's table goes before the region's is read.
        const CSVTable realmTable = csv(realm);
        const Columns columns(realmTable);
        const auto itemId = columns.positions("itemId");
        const auto updated = columns.positions("updatedAt");
        const auto marketValue = columns.positions("marketValue");
        const auto minBuyout = columns.positions("minBuyout");
        const auto recent = columns.positions("recent");
        const auto historical = columns.positions("historical");
        prices.items.reserve(realmTable.rowCount());
        for (size_t row = 0; row < realmTable.rowCount(); ++row) {
            auto id = columns.integer(row, itemId);
            if (!id) continue;
            prices.items.insert_or_assign(*id, TSMItem{.marketValue = columns.integer(row, marketValue),
                                                       .minBuyout = columns.integer(row, minBuyout),
                                                       .recent = columns.integer(row, recent),
                                                       .historical = columns.integer(row, historical)});
            if (!updatedAt) updatedAt = columns.date(row, updated);
        }
    }

    if (region) {
        const CSVTable regionTable = csv(*region);
        const Columns columns(regionTable);
        const auto itemId = columns.positions("itemId");
        const auto updated = columns.positions("updatedAt");
        const auto marketValue = columns.positions("marketValue");
        const auto averageSale = columns.positions("avgSalePrice");
        const auto saleRate = columns.positions("saleRate");
        const auto soldPerDay = columns.positions("soldPerDay");
        for (size_t row = 0; row < regionTable.rowCount(); ++row) {
            auto id = columns.integer(row, itemId);
            if (!id) continue;
            TSMItem& item = prices.items[*id];
            item.regionMarketValue = columns.integer(row, marketValue);
            item.regionAverageSale = columns.integer(row, averageSale);
            item.saleRate = columns.number(row, saleRate);
            item.soldPerDay = columns.number(row, soldPerDay);
            if (!prices.regionUpdatedAt) prices.regionUpdatedAt = columns.date(row, updated);
        }
    }

    if (!updatedAt || prices.items.empty()) throw MarketDecodingError(priceFileShape);
    prices.updatedAt = *updatedAt;
    return prices;
}

}  // namespace hoardwell::TradeSkillMaster
