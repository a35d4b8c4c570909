#include "InventoryCore/TradeSkillMaster/AppDataReader.h"

#include <set>

#include "Platform/Numbers.h"
#include "Platform/UnicodeCase.h"

namespace hoardwell::TradeSkillMaster {

namespace {

constexpr std::string_view marker = "LoadData(\"";
constexpr std::string_view realmTagPrefix = "AUCTIONDB_NON_COMMODITY";
constexpr std::string_view realmHistoricalTag = "AUCTIONDB_NON_COMMODITY_HISTORICAL";
constexpr std::string_view regionHistoricalTag = "AUCTIONDB_REGION_HISTORICAL";

// Everything of a data call but its rows, and where the rows begin.
struct BlockHeader {
    std::string_view tag;
    std::string_view key;
    Date time;
    std::vector<std::string> fields;
    size_t rowsStart = 0;
};

std::vector<std::string> fieldNames(std::string_view line, size_t start) {
    size_t end = line.find('}', start);
    std::string_view list = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::vector<std::string> names;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view piece = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (piece.empty()) continue;
        while (!piece.empty() && piece.front() == '"') piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == '"') piece.remove_suffix(1);
        names.emplace_back(piece);
    }
    return names;
}

std::optional<BlockHeader> blockHeader(std::string_view line) {
    size_t found = line.find(marker);
    if (found == std::string_view::npos) return std::nullopt;
    size_t tagStart = found + marker.size();
    size_t tagEnd = line.find('"', tagStart);
    if (tagEnd == std::string_view::npos) return std::nullopt;
    // The comma and the key's opening quote.
    size_t keyStart = std::min(tagEnd + 3, line.size());
    size_t keyEnd = line.find('"', keyStart);
    if (keyEnd == std::string_view::npos) return std::nullopt;

    constexpr std::string_view timeMarker = "downloadTime=";
    constexpr std::string_view fieldsMarker = "fields={";
    constexpr std::string_view dataMarker = "data={";
    size_t time = line.find(timeMarker);
    size_t fields = line.find(fieldsMarker);
    size_t data = line.find(dataMarker);
    if (time == std::string_view::npos || fields == std::string_view::npos || data == std::string_view::npos)
        return std::nullopt;

    BlockHeader header;
    header.tag = line.substr(tagStart, tagEnd - tagStart);
    header.key = line.substr(keyStart, keyEnd - keyStart);
    size_t digitsStart = time + timeMarker.size();
    size_t digitsEnd = digitsStart;
    while (digitsEnd < line.size() && line[digitsEnd] >= '0' && line[digitsEnd] <= '9') ++digitsEnd;
    auto seconds = parseInt64(line.substr(digitsStart, digitsEnd - digitsStart));
    header.time = Date::fromSeconds(seconds ? static_cast<double>(*seconds) : 0);
    header.fields = fieldNames(line, fields + fieldsMarker.size());
    header.rowsStart = data + dataMarker.size();
    return header;
}

// Appends the rows' values (at most one per field name) and their start positions.
void readRows(std::string_view line, size_t start, size_t fieldCount, std::vector<std::string_view>& values,
              std::vector<size_t>& rowStarts) {
    rowStarts.push_back(values.size());
    size_t position = start;
    for (;;) {
        size_t open = line.find('{', position);
        if (open == std::string_view::npos) return;
        size_t close = line.find('}', open + 1);
        if (close == std::string_view::npos) return;
        std::string_view row = line.substr(open + 1, close - open - 1);
        size_t taken = 0;
        for (;;) {
            size_t comma = row.find(',');
            if (taken < fieldCount) {
                values.push_back(row.substr(0, comma));
                ++taken;
            }
            if (comma == std::string_view::npos) break;
            row.remove_prefix(comma + 1);
        }
        rowStarts.push_back(values.size());
        position = close + 1;
    }
}

// The position of a field's value in a row of `count` values: the last position of the
// name below the count.
std::optional<size_t> positionIn(const std::vector<size_t>& positions, size_t count) {
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        if (*it < count) return *it;
    return std::nullopt;
}

std::vector<size_t> positionsOf(const std::vector<std::string>& fields, std::string_view name) {
    std::vector<size_t> positions;
    for (size_t index = 0; index < fields.size(); ++index)
        if (fields[index] == name) positions.push_back(index);
    return positions;
}

std::optional<int64_t> itemID(std::string_view itemString) {
    while (!itemString.empty() && itemString.front() == '"') itemString.remove_prefix(1);
    while (!itemString.empty() && itemString.back() == '"') itemString.remove_suffix(1);
    if (itemString.starts_with("i:")) itemString.remove_prefix(2);
    return parseInt64(itemString);
}

// Which item figures a tag's rows carry.
enum class Figures { none, scanStat, data, historical, regionStat, regionSale, unknown };

Figures figuresOf(std::string_view tag) {
    if (tag == "AUCTIONDB_NON_COMMODITY_SCAN_STAT") return Figures::scanStat;
    if (tag == "AUCTIONDB_NON_COMMODITY_DATA") return Figures::data;
    if (tag == realmHistoricalTag) return Figures::historical;
    if (tag == "AUCTIONDB_REGION_STAT") return Figures::regionStat;
    if (tag == "AUCTIONDB_REGION_SALE") return Figures::regionSale;
    if (tag == regionHistoricalTag) return Figures::none;
    return Figures::unknown;
}

class RowReader {
public:
    RowReader(const std::vector<std::string>& fields, const std::vector<std::string_view>& values,
              const std::vector<size_t>& rowStarts)
        : fields_(fields), values_(values), rowStarts_(rowStarts) {}

    // Reads one named field of every row through `positions`.
    std::optional<std::string_view> value(size_t row, const std::vector<size_t>& positions) const {
        size_t begin = rowStarts_[row];
        auto position = positionIn(positions, rowStarts_[row + 1] - begin);
        if (!position) return std::nullopt;
        return values_[begin + *position];
    }
    std::optional<int64_t> base32Value(size_t row, const std::vector<size_t>& positions) const {
        auto text = value(row, positions);
        return text ? base32(*text) : std::nullopt;
    }
    std::optional<double> thousandths(size_t row, const std::vector<size_t>& positions) const {
        auto number = base32Value(row, positions);
        if (!number) return std::nullopt;
        return static_cast<double>(*number) / 1000;
    }
    std::vector<size_t> positions(std::string_view name) const { return positionsOf(fields_, name); }

private:
    const std::vector<std::string>& fields_;
    const std::vector<std::string_view>& values_;
    const std::vector<size_t>& rowStarts_;
};

void storeRows(Figures figures, const RowReader& rows, size_t rowCount, std::unordered_map<int64_t, TSMItem>& items) {
    const auto itemString = rows.positions("itemString");
    const auto marketValue = rows.positions("marketValue");
    const auto minBuyout = rows.positions("minBuyout");
    const auto recent = rows.positions("marketValueRecent");
    const auto historical = rows.positions("historical");
    const auto regionMarketValue = rows.positions("regionMarketValue");
    const auto regionSale = rows.positions("regionSale");
    const auto regionSoldPerDay = rows.positions("regionSoldPerDay");
    const auto regionSalePercent = rows.positions("regionSalePercent");
    for (size_t row = 0; row < rowCount; ++row) {
        auto text = rows.value(row, itemString);
        if (!text) continue;
        auto id = itemID(*text);
        if (!id) continue;
        TSMItem& item = items[*id];
        switch (figures) {
            case Figures::scanStat: item.marketValue = rows.base32Value(row, marketValue); break;
            case Figures::data:
                item.minBuyout = rows.base32Value(row, minBuyout);
                item.recent = rows.base32Value(row, recent);
                break;
            case Figures::historical: item.historical = rows.base32Value(row, historical); break;
            case Figures::regionStat: item.regionMarketValue = rows.base32Value(row, regionMarketValue); break;
            case Figures::regionSale:
                item.regionAverageSale = rows.base32Value(row, regionSale);
                item.soldPerDay = rows.thousandths(row, regionSoldPerDay);
                item.saleRate = rows.thousandths(row, regionSalePercent);
                break;
            case Figures::none:
            case Figures::unknown: break;
        }
    }
}

std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty()) lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

Date later(std::optional<Date> current, Date candidate) {
    return current && *current > candidate ? *current : candidate;
}

}  // namespace

std::optional<std::string_view> AppDataBlock::value(size_t row, std::string_view field) const {
    if (row >= rowCount()) return std::nullopt;
    size_t begin = rowStarts[row];
    auto position = positionIn(positionsOf(fields, field), rowStarts[row + 1] - begin);
    if (!position) return std::nullopt;
    return values[begin + *position];
}

std::optional<AppDataBlock> appDataBlock(std::string_view line) {
    auto header = blockHeader(line);
    if (!header) return std::nullopt;
    AppDataBlock block{std::string(header->tag), std::string(header->key), header->time, std::move(header->fields), {}, {}};
    readRows(line, header->rowsStart, block.fields.size(), block.values, block.rowStarts);
    return block;
}

std::optional<int64_t> base32(std::string_view text) {
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'v')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'V')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        if (value > (static_cast<uint64_t>(INT64_MAX) - digit) / 32) return std::nullopt;
        value = value * 32 + digit;
    }
    return static_cast<int64_t>(value);
}

std::optional<TSMPrices> parseAppData(std::string_view text, const std::optional<std::string>& realm,
                                      std::string_view faction, std::string_view region) {
    struct Line {
        std::string_view text;
        BlockHeader header;
        std::string lowerKey;
    };
    std::vector<Line> blocks;
    std::set<std::string> realmKeys;
    for (std::string_view line : nonEmptyLines(text)) {
        auto header = blockHeader(line);
        if (!header) continue;
        std::string lowerKey = lowercased(header->key);
        if (header->tag.starts_with(realmTagPrefix)) realmKeys.insert(lowerKey);
        blocks.push_back({line, std::move(*header), std::move(lowerKey)});
    }

    std::string realmKey;
    if (realm) {
        realmKey = lowercased(*realm);
        if (!realmKeys.count(realmKey)) return std::nullopt;
    } else {
        const std::string suffix = "-" + lowercased(faction);
        int matches = 0;
        for (const auto& key : realmKeys) {
            if (key.ends_with(suffix)) {
                realmKey = key;
                ++matches;
            }
        }
        if (matches != 1) return std::nullopt;
    }
    const std::string regionKey = "forever-" + lowercased(region);

    std::optional<Date> realmTime;
    std::optional<Date> regionTime;
    std::unordered_map<int64_t, TSMItem> items;
    std::vector<std::string_view> values;
    std::vector<size_t> rowStarts;
    for (const auto& block : blocks) {
        if (block.lowerKey == realmKey) {
            if (block.header.tag != realmHistoricalTag) realmTime = later(realmTime, block.header.time);
        } else if (block.lowerKey == regionKey) {
            if (block.header.tag != regionHistoricalTag) regionTime = later(regionTime, block.header.time);
        } else {
            continue;
        }
        Figures figures = figuresOf(block.header.tag);
        if (figures == Figures::unknown) continue;
        values.clear();
        rowStarts.clear();
        readRows(block.text, block.header.rowsStart, block.header.fields.size(), values, rowStarts);
        size_t rowCount = rowStarts.size() - 1;
        items.reserve(items.size() + rowCount);
        storeRows(figures, RowReader(block.header.fields, values, rowStarts), rowCount, items);
    }
    if (!realmTime || items.empty()) return std::nullopt;

    TSMPrices prices;
    prices.origin = TSMPrices::Origin::desktopApp;
    prices.realm = realmKey;
    prices.region = lowercased(region);
    prices.updatedAt = *realmTime;
    prices.regionUpdatedAt = regionTime;
    prices.items = std::move(items);
    return prices;
}

}  // namespace hoardwell::TradeSkillMaster
