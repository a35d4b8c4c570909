#include "InventoryCore/TradeSkillMaster/AppDataReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/Cancellation.h"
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

// A block names a dozen fields. A line naming more is no block the reader takes, which keeps
// the one header held at a time, and the row buffers sized by it, small.
constexpr size_t maxFields = 1'000;

// Nothing past `maxFields` names.
std::optional<std::vector<std::string>> fieldNames(std::string_view line, size_t start) {
    size_t end = line.find('}', start);
    std::string_view list = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::vector<std::string> names;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view piece = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (piece.empty()) continue;
        if (names.size() == maxFields) return std::nullopt;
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

    auto names = fieldNames(line, fields + fieldsMarker.size());
    if (!names) return std::nullopt;
    BlockHeader header;
    header.tag = line.substr(tagStart, tagEnd - tagStart);
    header.key = line.substr(keyStart, keyEnd - keyStart);
    size_t digitsStart = time + timeMarker.size();
    size_t digitsEnd = digitsStart;
    while (digitsEnd < line.size() && line[digitsEnd] >= '0' && line[digitsEnd] <= '9') ++digitsEnd;
    auto seconds = parseInt64(line.substr(digitsStart, digitsEnd - digitsStart));
    header.time = Date::fromSeconds(seconds ? static_cast<double>(*seconds) : 0);
    header.fields = std::move(*names);
    header.rowsStart = data + dataMarker.size();
    return header;
}

// One bit per byte of the 64 at `bytes`, set for '{', ',' and '}'.
#if defined(__SSE2__)
uint64_t delimiterMask(const char* bytes) {
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    uint64_t mask = 0;
    for (int index = 0; index < 4; ++index) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * index));
        __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, comma), _mm_cmpeq_epi8(block, open)),
                                    _mm_cmpeq_epi8(block, close));
        mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(hits))) << (16 * index);
    }
    return mask;
}
#else
uint64_t delimiterMask(const char* bytes) {
    constexpr uint64_t ones = 0x0101010101010101;
    constexpr uint64_t low7 = 0x7F * ones;
    constexpr uint64_t high = 0x80 * ones;
    // The high bit of every byte of `word` that is zero, exactly (no carries between bytes).
    auto zeroBytes = [](uint64_t word) { return ~(((word & low7) + low7) | word) & high; };
    uint64_t mask = 0;
    for (int index = 0; index < 8; ++index) {
        uint64_t word;
        std::memcpy(&word, bytes + 8 * index, 8);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        uint64_t hits = zeroBytes(word ^ (',' * ones)) | zeroBytes(word ^ ('{' * ones)) | zeroBytes(word ^ ('}' * ones));
        // Gathers the eight high bits into the top byte, first byte lowest.
        mask |= (((hits >> 7) * 0x0102040810204080) >> 56) << (8 * index);
    }
    return mask;
}
#endif

// Calls `visit(values, count)` for each row after `start`: the values of "{a,b,...}", at
// most `fieldCount` of them. A row without its closing brace ends the list. The line is
// taken 64 bytes at a time and only its braces and commas are visited, so the work per
// value does not depend on how long the value is.
template <typename Visit>
void forEachRow(std::string_view line, size_t start, size_t fieldCount, std::vector<std::string_view>& values,
                Visit visit) {
    values.resize(std::max<size_t>(fieldCount, 1));
    std::string_view* const out = values.data();
    const char* const text = line.data();
    bool inRow = false;
    size_t pieceStart = 0;
    size_t count = 0;
    auto delimiter = [&](size_t at) {
        const char c = text[at];
        if (!inRow) {
            if (c == '{') {
                inRow = true;
                pieceStart = at + 1;
                count = 0;
            }
            return;
        }
        if (c == '{') return;
        if (count < fieldCount) out[count++] = std::string_view(text + pieceStart, at - pieceStart);
        pieceStart = at + 1;
        if (c == '}') {
            inRow = false;
            visit(static_cast<const std::string_view*>(out), count);
        }
    };
    size_t chunk = start;
    for (; chunk + 64 <= line.size(); chunk += 64)
        for (uint64_t mask = delimiterMask(text + chunk); mask; mask &= mask - 1)
            delimiter(chunk + static_cast<size_t>(std::countr_zero(mask)));
    if (chunk < line.size()) {
        char tail[64] = {};
        std::memcpy(tail, text + chunk, line.size() - chunk);
        for (uint64_t mask = delimiterMask(tail); mask; mask &= mask - 1)
            delimiter(chunk + static_cast<size_t>(std::countr_zero(mask)));
    }
}

// Items by ID while the blocks are read. The items live in the result map from the start;
// a table of open addressing over pointers to them finds an ID with a shift and usually
// one probe, without the map's division and bucket chains. Map elements never move, so
// the pointers stay good as the map grows.
class ItemTable {
public:
    TSMItem& operator[](int64_t id) {
        if (2 * (items_.size() + 1) > slots_.size()) grow();
        size_t slot = home(id);
        while (TSMItem* item = slots_[slot].item) {
            if (slots_[slot].id == id) return *item;
            slot = (slot + 1) & (slots_.size() - 1);
        }
        TSMItem* item = &items_.try_emplace(id).first->second;
        slots_[slot] = {id, item};
        return *item;
    }

    bool empty() const { return items_.empty(); }

    std::unordered_map<int64_t, TSMItem> take() { return std::move(items_); }

private:
    // Item IDs come mostly in runs of neighbours; keeping neighbours in neighbouring slots
    // keeps the probes in cache. The high bits are folded in so IDs spaced by a power of
    // two still spread.
    size_t home(int64_t id) const {
        auto key = static_cast<uint64_t>(id);
        return static_cast<size_t>(key ^ (key >> bits_) ^ (key >> bits_ >> bits_)) & (slots_.size() - 1);
    }

    void grow() {
        bits_ = slots_.empty() ? 10 : bits_ + 1;
        slots_.assign(size_t{1} << bits_, Slot{});
        items_.reserve(slots_.size() / 2);
        for (auto& [id, item] : items_) {
            size_t slot = home(id);
            while (slots_[slot].item) slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = {id, &item};
        }
    }

    struct Slot {
        int64_t id = 0;
        TSMItem* item = nullptr;  // none for a free slot
    };
    std::unordered_map<int64_t, TSMItem> items_;
    std::vector<Slot> slots_;
    unsigned bits_ = 0;
};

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

// Where one field's value sits in a block's rows, for every row length up to the number of
// field names, so a row costs one look-up per field.
class FieldPosition {
public:
    FieldPosition(const std::vector<std::string>& fields, std::string_view name) {
        const std::vector<size_t> positions = positionsOf(fields, name);
        byCount_.reserve(fields.size() + 1);
        for (size_t count = 0; count <= fields.size(); ++count)
            byCount_.push_back(positionIn(positions, count).value_or(none));
    }

    // `count` is at most the number of field names.
    std::optional<std::string_view> in(const std::string_view* values, size_t count) const {
        size_t position = byCount_[count];
        if (position == none) return std::nullopt;
        return values[position];
    }

private:
    static constexpr size_t none = SIZE_MAX;
    std::vector<size_t> byCount_;
};

std::optional<int64_t> itemID(std::string_view itemString) {
    while (!itemString.empty() && itemString.front() == '"') itemString.remove_prefix(1);
    while (!itemString.empty() && itemString.back() == '"') itemString.remove_suffix(1);
    if (itemString.starts_with("i:")) itemString.remove_prefix(2);
    // Up to 18 plain digits cannot overflow; everything else takes the strict reader.
    if (!itemString.empty() && itemString.size() <= 18) {
        // Unsigned, so the sum made of other characters wraps harmlessly before it is dropped.
        uint64_t value = 0;
        bool plain = true;
        for (char c : itemString) {
            plain &= c >= '0' && c <= '9';
            value = value * 10 + static_cast<uint64_t>(c - '0');
        }
        if (plain) return static_cast<int64_t>(value);
    }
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

// Stores the figures a tag's rows carry into the items, with each field's position in the
// rows worked out once per block.
class FigureReader {
public:
    FigureReader(Figures figures, const std::vector<std::string>& fields)
        : figures_(figures),
          itemString_(fields, "itemString"),
          first_(fields, firstField(figures)),
          second_(fields, secondField(figures)),
          third_(fields, thirdField(figures)) {}

    void store(const std::string_view* values, size_t count, ItemTable& items) const {
        auto text = itemString_.in(values, count);
        if (!text) return;
        auto id = itemID(*text);
        if (!id) return;
        TSMItem& item = items[*id];
        switch (figures_) {
            case Figures::scanStat: item.marketValue = number(values, count, first_); break;
            case Figures::data:
                item.minBuyout = number(values, count, first_);
                item.recent = number(values, count, second_);
                break;
            case Figures::historical: item.historical = number(values, count, first_); break;
            case Figures::regionStat: item.regionMarketValue = number(values, count, first_); break;
            case Figures::regionSale:
                item.regionAverageSale = number(values, count, first_);
                item.soldPerDay = thousandths(values, count, second_);
                item.saleRate = thousandths(values, count, third_);
                break;
            case Figures::none:
            case Figures::unknown: break;
        }
    }

private:
    static const char* firstField(Figures figures) {
        switch (figures) {
            case Figures::scanStat: return "marketValue";
            case Figures::data: return "minBuyout";
            case Figures::historical: return "historical";
            case Figures::regionStat: return "regionMarketValue";
            case Figures::regionSale: return "regionSale";
            default: return "";
        }
    }
    static const char* secondField(Figures figures) {
        if (figures == Figures::data) return "marketValueRecent";
        if (figures == Figures::regionSale) return "regionSoldPerDay";
        return "";
    }
    static const char* thirdField(Figures figures) { return figures == Figures::regionSale ? "regionSalePercent" : ""; }

    static std::optional<int64_t> number(const std::string_view* values, size_t count, const FieldPosition& field) {
        auto text = field.in(values, count);
        return text ? base32(*text) : std::nullopt;
    }
    static std::optional<double> thousandths(const std::string_view* values, size_t count, const FieldPosition& field) {
        auto figure = number(values, count, field);
        if (!figure) return std::nullopt;
        return static_cast<double>(*figure) / 1000;
    }

    Figures figures_;
    FieldPosition itemString_;
    FieldPosition first_;
    FieldPosition second_;
    FieldPosition third_;
};

// Calls `visit(line, header)` for each line that is a data call the reader takes.
template <typename Visit>
void forEachBlock(std::string_view text, Visit visit) {
    size_t lines = 0;
    while (!text.empty()) {
        if ((++lines & 0xFFF) == 0) throwIfCancelled();
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty()) {
            if (auto header = blockHeader(line)) visit(line, *header);
        }
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// `realm` in lower case when a realm block has that key; without one, the only realm key
// ending in "-<faction>"; nothing otherwise.
std::optional<std::string> chosenRealmKey(std::string_view text, const std::optional<std::string>& realm,
                                          std::string_view faction) {
    const std::string wanted = realm ? lowercased(*realm) : std::string();
    const std::string suffix = "-" + lowercased(faction);
    std::optional<std::string> found;
    bool several = false;
    forEachBlock(text, [&](std::string_view, const BlockHeader& header) {
        if (!header.tag.starts_with(realmTagPrefix)) return;
        std::string key = lowercased(header.key);
        if (realm ? key != wanted : !key.ends_with(suffix)) return;
        several |= found && *found != key;
        found = std::move(key);
    });
    if (several) return std::nullopt;
    return found;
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
    AppDataBlock block{std::string(header->tag), std::string(header->key), header->time, std::move(header->fields), {}, {0}};
    std::vector<std::string_view> row;
    forEachRow(line, header->rowsStart, block.fields.size(), row, [&](const std::string_view* values, size_t count) {
        block.values.insert(block.values.end(), values, values + count);
        block.rowStarts.push_back(block.values.size());
    });
    return block;
}

std::optional<int64_t> base32(std::string_view text) {
    static constexpr auto digits = [] {
        std::array<uint8_t, 256> table{};
        table.fill(0xFF);
        for (int c = '0'; c <= '9'; ++c) table[static_cast<size_t>(c)] = static_cast<uint8_t>(c - '0');
        for (int c = 'a'; c <= 'v'; ++c) table[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'a' + 10);
        for (int c = 'A'; c <= 'V'; ++c) table[static_cast<size_t>(c)] = static_cast<uint8_t>(c - 'A' + 10);
        return table;
    }();
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    // Twelve digits stay below 2^60, so the overflow check can wait for longer texts; an
    // invalid digit shows in the high bit of the digits or-ed together.
    if (text.size() <= 12) {
        uint8_t seen = 0;
        for (char c : text) {
            uint8_t digit = digits[static_cast<unsigned char>(c)];
            seen |= digit;
            value = value * 32 + (digit & 31);
        }
        if (seen & 0x80) return std::nullopt;
        return static_cast<int64_t>(value);
    }
    for (char c : text) {
        uint8_t digit = digits[static_cast<unsigned char>(c)];
        if (digit == 0xFF) return std::nullopt;
        if (value > (static_cast<uint64_t>(INT64_MAX) - digit) / 32) return std::nullopt;
        value = value * 32 + digit;
    }
    return static_cast<int64_t>(value);
}

std::optional<TSMPrices> parseAppData(std::string_view text, const std::optional<std::string>& realm,
                                      std::string_view faction, std::string_view region) {
    // The realm is chosen in a first pass over the headers so that the blocks are read as the
    // second meets them: none is kept, whatever their number, and no row is read for a file
    // without the realm.
    const std::optional<std::string> realmKey = chosenRealmKey(text, realm, faction);
    if (!realmKey) return std::nullopt;
    const std::string regionKey = "forever-" + lowercased(region);

    std::optional<Date> realmTime;
    std::optional<Date> regionTime;
    ItemTable items;
    std::vector<std::string_view> row;
    size_t rows = 0;
    forEachBlock(text, [&](std::string_view line, const BlockHeader& header) {
        throwIfCancelled();
        const std::string key = lowercased(header.key);
        if (key == *realmKey) {
            if (header.tag != realmHistoricalTag) realmTime = later(realmTime, header.time);
        } else if (key == regionKey) {
            if (header.tag != regionHistoricalTag) regionTime = later(regionTime, header.time);
        } else {
            return;
        }
        Figures figures = figuresOf(header.tag);
        if (figures == Figures::unknown) return;
        const FigureReader reader(figures, header.fields);
        forEachRow(line, header.rowsStart, header.fields.size(), row,
                   [&](const std::string_view* values, size_t count) {
                       if ((++rows & 0xFFF) == 0) throwIfCancelled();
                       reader.store(values, count, items);
                   });
    });
    if (!realmTime || items.empty()) return std::nullopt;

    TSMPrices prices;
    prices.origin = TSMPrices::Origin::desktopApp;
    prices.realm = *realmKey;
    prices.region = lowercased(region);
    prices.updatedAt = *realmTime;
    prices.regionUpdatedAt = regionTime;
    prices.items = items.take();
    return prices;
}

}  // namespace hoardwell::TradeSkillMaster
