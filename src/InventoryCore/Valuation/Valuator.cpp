/*
 * Values an account's inventory against market prices and builds the snapshot: records are grouped
 * by item key and bound state, each group is priced from the best available source, and the groups
 * become items in descending value order. snapshot drives the pass: groupRecords, then
 * ownScanEntriesByKey and priceGroups, which run each lookup across all groups, then
 * mostValuableFirst, and fillValuedItem with decide for each group in that order while prefetching
 * inputs ahead. Groups and pricings are parallel vectors indexed by group. Per-key unit prices
 * from the built items then give each character's tradable value, and totals, warnings and
 * price-source details complete the snapshot.
 */
#include "InventoryCore/Valuation/Valuator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "InventoryCore/Account/AuctionatorDay.h"
#include "InventoryCore/Account/ItemLink.h"
#include "InventoryCore/Market/MarketClient.h"
#include "InventoryCore/Valuation/FlatIndex.h"
#include "Platform/Numbers.h"

namespace hoardwell::Valuator {

namespace {

// Seven days in seconds, 604800: an own scan whose last history day is younger than this counts as
// fresh in ownScan.
constexpr double ownScanFreshFor = 7 * 86400;
// Number of trailing history points, priced or not, that average7d is taken over.
constexpr size_t averageWindow = 7;

// The market rows by item ID, so each item finds its row without walking the document;
// rows of one item ID are chained in document order.
class MarketRowIndex {
public:
    // heads_ is sized for every row, so a null market leaves an empty index whose lookups all
    // miss.
    explicit MarketRowIndex(const MarketSnapshot* market) : heads_(market == nullptr ? 0 : market->rows.size()) {
        if (market == nullptr) return;
        const std::vector<MarketRow>& rows = market->rows;
        rows_ = rows.data();
        next_.resize(rows.size());
        // Walks rows from last to first so each item ID's head ends on its first row and every
        // chain runs forward in document order. Example: rows 0 and 2 with item 5 and row 1 with
        // item 7: row 2 becomes head with next endOfChain, then row 0 takes the head and links to
        // 2, giving 0 then 2.
        for (size_t index = rows.size(); index-- > 0;) {
            const auto position = static_cast<uint32_t>(index);
            // emplace yields the item ID's slot, new or existing, and whether it was inserted; an
            // existing slot still holds the later row, which becomes this row's successor.
            auto [head, inserted] = heads_.emplace(rows[index].itemID, position);
            next_[index] = inserted ? endOfChain : *head;
            *head = position;
        }
    }

    // The variant whose suffix the name ends with, else the plain row, else nothing.
    const MarketRow* row(int64_t itemID, std::string_view name) const {
        // Two passes over the chain: a suffixed row whose suffix ends the name wins, the first
        // such in document order, before any plain row is considered, whatever their relative
        // order.
        const uint32_t* head = heads_.find(itemID);
        if (head == nullptr) return nullptr;
        for (uint32_t at = *head; at != endOfChain; at = next_[at])
            if (!rows_[at].suffix.empty() && name.ends_with(rows_[at].suffix)) return &rows_[at];
        for (uint32_t at = *head; at != endOfChain; at = next_[at])
            if (rows_[at].suffix.empty()) return &rows_[at];
        return nullptr;
    }

private:
    // Marks the end of a chain in next_; positions are stored as uint32_t.
    static constexpr uint32_t endOfChain = UINT32_MAX;
    const MarketRow* rows_ = nullptr;
    // Each item ID's first row position.
    FlatIndex<int64_t, IntegerHash> heads_;
    // next_[i] is the position of the following row with the same item ID.
    std::vector<uint32_t> next_;
};

// The items' pages at the price service, as MarketSnapshot::itemURL gives them. Checking an
// address costs a full parse, so when every "{id}" lies behind the host the check is made
// once: digits there cannot change whether the address is valid.
class MarketURLs {
public:
    explicit MarketURLs(const MarketSnapshot* market) : market_(market) {
        if (market == nullptr) return;
        const std::string_view text = market->itemURLTemplate;
        const size_t placeholder = text.find("{id}");
        const size_t authority = text.find("://");
        if (placeholder == std::string_view::npos || authority == std::string_view::npos) return;
        const size_t pathStart = text.find_first_of("/?#", authority + 3);
        checkOnce_ = pathStart != std::string_view::npos && pathStart < placeholder;
    }

    std::optional<std::string> url(int64_t itemID) {
        if (market_ == nullptr) return std::nullopt;
        if (!checkOnce_) return market_->itemURL(itemID);
        // The first call's itemURL result is cached in valid_ and stands for every later item ID,
        // as only the path part changes.
        if (!valid_) valid_ = market_->itemURL(itemID).has_value();
        if (!*valid_) return std::nullopt;
        const std::string_view text = market_->itemURLTemplate;
        // 24 bytes hold any int64 in decimal, sign included, which needs at most 20 characters.
        char digits[24];
        const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, itemID).ptr;
        const std::string_view id(digits, static_cast<size_t>(digitsEnd - digits));
        std::string address;
        // Reserves room for up to four substitutions beyond the template's length; more
        // occurrences only make the string grow.
        address.reserve(text.size() + 4 * id.size());
        size_t start = 0;
        // Every "{id}" is replaced, copying the text between occurrences; start then points past
        // the placeholder's four characters. Example: "x/{id}?q={id}" with 42 gives "x/42?q=42".
        for (size_t found = text.find("{id}"); found != std::string_view::npos; found = text.find("{id}", start)) {
            address.append(text, start, found - start);
            address += id;
            start = found + 4;
        }
        // Copies the template's tail after the last placeholder.
        address.append(text, start);
        return address;
    }

private:
    const MarketSnapshot* market_;
    bool checkOnce_ = false;
    // Empty until the first checked call; then whether the template gives a valid address.
    std::optional<bool> valid_;
};

// An item as the auction house tells items apart: its ID and, for random-suffix items, the suffix.
struct ItemKey {
    int64_t itemID = 0;
    int64_t suffix = 0;
    // Separates a suffix of zero from no suffix, since both have suffix 0.
    bool hasSuffix = false;

    friend bool operator==(const ItemKey&, const ItemKey&) = default;
};

struct ItemKeyHash {
    size_t operator()(const ItemKey& key) const {
        // The item ID is multiplied before the suffix is XORed in, so the two fields weigh
        // differently, and the top bit is set for suffixed keys so that {5, 0, false} and {5, 0,
        // true} hash apart; mixBits then spreads the result.
        return static_cast<size_t>(mixBits(static_cast<uint64_t>(key.itemID) * 0x9e3779b97f4a7c15ULL ^
                                           static_cast<uint64_t>(key.suffix) ^ (key.hasSuffix ? 1ULL << 63 : 0)));
    }
};

// Marks a key's unbound or bound group slot that no record has filled yet in groupRecords.
constexpr uint32_t noGroup = UINT32_MAX;

// Looking up the account's items in the tree-shaped tables of the addon data: with few items
// each is looked up; with many, one walk over the table is cheaper than a descent per item.
constexpr size_t indexWhenEntriesPerItemBelow = 4;

struct Group {
    const InventoryRecord* record = nullptr;  // the first of its records
    uint32_t keyIndex = 0;                    // into the item keys
    // Set from isBoundPlace on the group's records; the item's id then gets "#bound".
    bool bound = false;
    // Sum of its records' counts, saturating rather than overflowing.
    int64_t count = 0;
    // Counted in the first pass of groupRecords so holdings can be reserved exactly before the
    // second.
    uint32_t holdingCount = 0;
    std::vector<Holding> holdings;
};

// The records gathered into item groups, first seen first; a group holds one item key's
// bound or unbound copies.
struct Grouping {
    // keyIndex is sized for the record count, an upper bound on the number of distinct keys.
    explicit Grouping(size_t records) : keyIndex(records) {}

    FlatIndex<ItemKey, ItemKeyHash> keyIndex;
    // Each key's auction key text, by key index; own-scan entries are matched against these
    // strings.
    std::vector<std::string> keys;
    std::vector<Group> groups;
    std::vector<uint32_t> recordGroups;  // each record's group, in account order
};

// Figures that are not finite count as missing.
std::optional<double> finite(std::optional<double> value) {
    // NaN and infinities become nullopt, so they never reach the snapshot as figures.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<Date> finite(std::optional<Date> value) {
    return value && std::isfinite(value->secondsSince1970) ? value : std::nullopt;
}

// Only sale rate and sold per day are filtered; the other TSM figures pass as they are.
TSMItem finiteFigures(TSMItem item) {
    item.saleRate = finite(item.saleRate);
    item.soldPerDay = finite(item.soldPerDay);
    return item;
}

bool positive(const std::optional<int64_t>& value) { return value && *value > 0; }

struct OwnScan {
    std::optional<int64_t> price;
    std::optional<Date> date;
    bool fresh = false;
};

OwnScan ownScan(const OwnScanPrices::Entry* entry, Date now) {
    OwnScan scan;
    if (entry == nullptr) return scan;
    const OwnScanPrices::Entry& found = *entry;
    // latest wins when present; otherwise the last history entry's price.
    if (found.latest)
        scan.price = found.latest;
    else if (!found.history.empty())
        scan.price = found.history.rbegin()->second;
    // The date comes only from history, so a latest price without history has no date and is never
    // fresh.
    if (!found.history.empty()) {
        scan.date = AuctionatorDay::date(found.history.rbegin()->first);
        // Example: a last history day three days back gives about 259200 seconds, under 604800, so
        // fresh; eight days back is not.
        scan.fresh = now.secondsSince(*scan.date) < ownScanFreshFor;
    }
    return scan;
}

struct Price {
    std::optional<int64_t> unit;
    PriceSource source = PriceSource::none;
};

// Sources in order: a suffixed row's own figures first, then TSM market value, row market value,
// the lowest buyout, and finally the own scan.
Price choosePrice(const MarketRow* row, const TSMItem* tsm, const OwnScan& own) {
    const bool suffixRow = row != nullptr && !row->suffix.empty();
    if (suffixRow) {
        // A suffixed row with a market figure of zero or less does not use its minBuyout; it drops
        // through to the general order below.
        if (row->market) {
            if (*row->market > 0) return {row->market, PriceSource::market};
        } else if (positive(row->minBuyout)) {
            return {row->minBuyout, PriceSource::minBuyout};
        }
    }
    if (tsm != nullptr && positive(tsm->marketValue)) return {tsm->marketValue, PriceSource::tradeSkillMaster};
    if (row != nullptr && positive(row->market)) return {row->market, PriceSource::market};
    // The row's minBuyout, once present, is the only candidate here; TSM's is used only when there
    // is no row or the row has none.
    const std::optional<int64_t> lowest =
        row != nullptr && row->minBuyout ? row->minBuyout : tsm != nullptr ? tsm->minBuyout : std::nullopt;
    if (positive(lowest)) return {lowest, PriceSource::minBuyout};
    if (!own.price) return {};
    // A stale own scan is used only when the market has no row for the item. Example: an own scan
    // ten days old and a row whose figures are all missing or zero yields PriceSource::none.
    if (own.fresh || row == nullptr) return {own.price, PriceSource::ownScan};
    return {};
}

void fillHistoryFigures(ValuedItem& item) {
    // first, low and high look at every history point with a market figure; points without one are
    // skipped.
    for (const auto& point : item.history) {
        if (!point.market) continue;
        const int64_t price = *point.market;
        if (!item.first) item.first = price;
        item.low = item.low ? std::min(*item.low, price) : price;
        item.high = item.high ? std::max(*item.high, price) : price;
    }
    // Example: 10 points give start 3, the last seven; 4 points give start 0.
    const size_t start = item.history.size() > averageWindow ? item.history.size() - averageWindow : 0;
    int64_t sum = 0;
    int64_t counted = 0;
    for (size_t index = start; index < item.history.size(); ++index) {
        if (!item.history[index].market) continue;
        sum = saturatingAdd(sum, *item.history[index].market);
        ++counted;
    }
    // Truncated integer mean of the market figures present among those points. Example: 100,
    // missing, 103 gives 203 / 2 = 101. No average when none has a figure.
    if (counted > 0) item.average7d = sum / counted;
}

struct Sources {
    const AccountData& account;
    const MarketSnapshot* market;
    const MarketHistory* history;
    const TSMPrices* tradeSkillMaster;
    const OwnScanPrices* ownScans;
    // rows and urls are built once per snapshot; urls is not const because it caches the template
    // check.
    const MarketRowIndex& rows;
    MarketURLs& urls;
    Date now;
};

// What one group's price comes from, worked out before the items are built so they can be
// built in their final order: items are large, and moving them costs.
struct Pricing {
    const MarketRow* row = nullptr;
    const TSMItem* tsm = nullptr;
    OwnScan own;
    Price price;
    bool tradable = false;
    // Count times unit price, saturating; zero for untradable groups or when there is no price.
    int64_t value = 0;
    // Filled by addVendorPrices from the account's vendor price table by item ID.
    std::optional<int64_t> vendorPrice;
};

// Items are built in value order, which scatters their inputs across memory: ask for an
// item's group and pricing two steps ahead, and for what they point to one step ahead, so
// everything has arrived when the item is built.
constexpr size_t lookAhead = 6;

// Requests the cache lines holding the object's first and last byte; an object spanning more than
// two lines has its middle not requested.
template <typename T>
void prefetch(const T* object) {
    __builtin_prefetch(object);
    __builtin_prefetch(reinterpret_cast<const char*>(object) + sizeof(T) - 1);
}

// The group's first record plus the market row and TSM entry the pricing points to.
void prefetchInputs(const Group& group, const Pricing& pricing) {
    prefetch(group.record);
    if (pricing.row != nullptr) prefetch(pricing.row);
    if (pricing.tsm != nullptr) prefetch(pricing.tsm);
}

void addVendorPrices(std::vector<Pricing>& pricings, const std::vector<Group>& groups,
                     const std::map<int64_t, int64_t>& vendorPrices) {
    // With at least four vendor entries per group, each group's item ID is looked up in the map;
    // otherwise the map is walked once into a flat index that the groups then probe. Example: 10
    // groups and 50 entries take the first path, 10 groups and 30 entries the second.
    if (vendorPrices.size() >= indexWhenEntriesPerItemBelow * groups.size()) {
        for (size_t index = 0; index < groups.size(); ++index)
            if (auto vendor = vendorPrices.find(groups[index].record->itemID); vendor != vendorPrices.end())
                pricings[index].vendorPrice = vendor->second;
        return;
    }
    FlatIndex<int64_t, IntegerHash> positions(vendorPrices.size());
    std::vector<int64_t> prices;
    prices.reserve(vendorPrices.size());
    for (const auto& [itemID, price] : vendorPrices) {
        // Map keys are unique, so each item ID gets exactly one position, the index of its price.
        positions.emplace(itemID, static_cast<uint32_t>(prices.size()));
        prices.push_back(price);
    }
    for (size_t index = 0; index < groups.size(); ++index)
        if (const uint32_t* position = positions.find(groups[index].record->itemID); position != nullptr)
            pricings[index].vendorPrice = prices[*position];
}

// Every group's pricing. Each lookup runs over all groups before the next: the lookups of
// neighbouring groups do not wait on each other then, so the processor overlaps their trips
// to memory.
std::vector<Pricing> priceGroups(const Grouping& grouping,
                                 const std::vector<const OwnScanPrices::Entry*>& ownScanEntries,
                                 const Sources& sources) {
    const std::vector<Group>& groups = grouping.groups;
    std::vector<Pricing> result(groups.size());
    // Each group's row is chosen by its first record's item ID and name.
    for (size_t index = 0; index < groups.size(); ++index)
        result[index].row = sources.rows.row(groups[index].record->itemID, groups[index].record->name);
    if (const TSMPrices* tsm = sources.tradeSkillMaster; tsm != nullptr) {
        for (size_t index = 0; index < groups.size(); ++index)
            if (auto found = tsm->items.find(groups[index].record->itemID); found != tsm->items.end())
                result[index].tsm = &found->second;
    }
    addVendorPrices(result, groups, sources.account.vendorPrices);
    for (size_t index = 0; index < groups.size(); ++index) {
        const Group& group = groups[index];
        Pricing& pricing = result[index];
        // ownScanEntries is indexed by key, so a key's bound and unbound groups share one own
        // scan.
        pricing.own = ownScan(ownScanEntries[group.keyIndex], sources.now);
        pricing.price = choosePrice(pricing.row, pricing.tsm, pricing.own);
        // Tradability is taken from the group's first record alone.
        pricing.tradable = group.record->isTradable();
        pricing.value = pricing.tradable ? saturatingMultiply(group.count, pricing.price.unit.value_or(0)) : 0;
    }
    return result;
}

// The groups in snapshot order: largest value first, then largest vendor price; ties keep
// their first-seen order.
std::vector<uint32_t> mostValuableFirst(const std::vector<Pricing>& pricings) {
    struct Rank {
        int64_t value;
        int64_t vendorPrice;
        uint32_t group;
    };
    std::vector<Rank> ranks;
    ranks.reserve(pricings.size());
    for (size_t index = 0; index < pricings.size(); ++index)
        ranks.push_back(
            Rank{pricings[index].value, pricings[index].vendorPrice.value_or(0), static_cast<uint32_t>(index)});
    // stable_sort keeps ties in group index order, which is first-seen order; a missing vendor
    // price ranks as 0.
    std::stable_sort(ranks.begin(), ranks.end(), [](const Rank& a, const Rank& b) {
        if (a.value != b.value) return a.value > b.value;
        return a.vendorPrice > b.vendorPrice;
    });
    std::vector<uint32_t> order;
    order.reserve(ranks.size());
    for (const Rank& rank : ranks) order.push_back(rank.group);
    return order;
}

// Moves the group's holdings into the item, leaving them empty in the group, so each group must be
// filled only once.
void fillValuedItem(ValuedItem& item, const std::string& key, Group& group, const Pricing& pricing,
                    const Sources& sources) {
    const InventoryRecord& record = *group.record;
    const MarketRow* row = pricing.row;
    const bool suffixRow = row != nullptr && !row->suffix.empty();
    if (group.bound) {
        // Bound groups get the key plus "#bound" so they differ from the same key's unbound item;
        // the reserve covers the six added characters.
        item.id.reserve(key.size() + 6);
        item.id = key;
        item.id += "#bound";
    } else {
        item.id = key;
    }
    item.key = key;
    item.itemID = record.itemID;
    item.name = record.name;
    item.quality = record.quality;
    item.count = group.count;
    item.tradable = pricing.tradable;
    item.holdings = std::move(group.holdings);
    item.unitPrice = pricing.price.unit;
    item.priceSource = pricing.price.source;
    item.value = pricing.value;
    item.vendorPrice = pricing.vendorPrice;
    if (row != nullptr) {
        item.minBuyout = row->minBuyout;
        item.market = row->market;
        item.supply = row->quantity;
        item.soldPerDay = finite(row->soldPerDay);
        item.change24h = finite(row->change24h);
        item.itemClass = row->itemClass;
        item.subclass = row->subclass;
    }
    // For suffixed rows the TSM figures and history are left out, since both are looked up by item
    // ID alone; a plain row without minBuyout borrows TSM's.
    if (!suffixRow && !item.minBuyout && pricing.tsm != nullptr) item.minBuyout = pricing.tsm->minBuyout;
    if (!suffixRow && sources.history != nullptr) item.history = sources.history->points(record.itemID);
    // Runs on empty history too, leaving first, low, high and average empty.
    fillHistoryFigures(item);
    item.ownScan = pricing.own.price;
    item.ownScanDate = finite(pricing.own.date);
    if (!suffixRow && pricing.tsm != nullptr) item.tradeSkillMaster = finiteFigures(*pricing.tsm);
    item.marketURL = sources.urls.url(record.itemID);
}

// Only records in bags or the bank can be bound, and those are bound unless isBound compares equal
// to false.
bool isBoundPlace(const InventoryRecord& record) {
    return (record.place == ItemPlace::bags || record.place == ItemPlace::bank) && record.isBound != false;
}

// The item key that an own-scan entry's key names, if it is in the item key form.
std::optional<ItemKey> parseItemKey(std::string_view text) {
    // Two spellings are accepted: a bare item ID such as "123", or "gr:" then item ID, colon and
    // suffix, such as "gr:123:45" giving {123, 45, true}.
    constexpr std::string_view suffixed = "gr:";
    if (!text.starts_with(suffixed)) {
        if (auto itemID = parseInt64(text)) return ItemKey{*itemID, 0, false};
        return std::nullopt;
    }
    text.remove_prefix(suffixed.size());
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<int64_t> itemID = parseInt64(text.substr(0, colon));
    const std::optional<int64_t> suffix = parseInt64(text.substr(colon + 1));
    if (!itemID || !suffix) return std::nullopt;
    return ItemKey{*itemID, *suffix, true};
}

// Each item key's entry in the own scans, or nullptr.
std::vector<const OwnScanPrices::Entry*> ownScanEntriesByKey(const OwnScanPrices* scans, const Grouping& grouping) {
    // One slot per key, all null when there are no own scans.
    std::vector<const OwnScanPrices::Entry*> result(grouping.keys.size(), nullptr);
    if (scans == nullptr) return result;
    // Many entries per key: each key's text is looked up in entries directly. Otherwise every
    // entry is parsed and found through keyIndex.
    if (scans->entries.size() >= indexWhenEntriesPerItemBelow * grouping.keys.size()) {
        for (size_t index = 0; index < grouping.keys.size(); ++index)
            if (auto found = scans->entries.find(grouping.keys[index]); found != scans->entries.end())
                result[index] = &found->second;
        return result;
    }
    for (const auto& [key, entry] : scans->entries) {
        const std::optional<ItemKey> itemKey = parseItemKey(key);
        if (!itemKey) continue;
        const uint32_t* index = grouping.keyIndex.find(*itemKey);
        // The entry's text must also equal the key's own spelling, so an entry that parses to the
        // same ItemKey but is spelled differently is not taken, as on the direct path.
        if (index != nullptr && grouping.keys[*index] == key) result[*index] = &entry;
    }
    return result;
}

Grouping groupRecords(const AccountData& account) {
    size_t recordCount = 0;
    for (const auto& character : account.characters) recordCount += character.records.size();
    Grouping result(recordCount);
    result.groups.reserve(recordCount);
    result.recordGroups.reserve(recordCount);
    // Per key, slot 0 holds its unbound group and slot 1 its bound group, noGroup until a record
    // needs it.
    std::vector<std::array<uint32_t, 2>> keyGroups;  // unbound and bound group of each key
    for (const auto& character : account.characters) {
        for (const auto& record : character.records) {
            const std::optional<int64_t> suffix = ItemLink::suffixID(record.link);
            const auto nextKey = static_cast<uint32_t>(result.keys.size());
            auto [keyIndexFound, newKey] =
                result.keyIndex.emplace(ItemKey{record.itemID, suffix.value_or(0), suffix.has_value()}, nextKey);
            const uint32_t key = *keyIndexFound;
            if (newKey) {
                result.keys.push_back(record.auctionKey());
                keyGroups.push_back({noGroup, noGroup});
            }
            const bool bound = isBoundPlace(record);
            uint32_t& groupIndex = keyGroups[key][bound ? 1 : 0];
            if (groupIndex == noGroup) {
                groupIndex = static_cast<uint32_t>(result.groups.size());
                // The first record seen for a group stands for it: its item ID, name and
                // tradability are used for the whole group.
                result.groups.push_back(Group{&record, key, bound, 0, 0, {}});
            }
            result.recordGroups.push_back(groupIndex);
            Group& group = result.groups[groupIndex];
            group.count = saturatingAdd(group.count, record.count);
            ++group.holdingCount;
        }
    }
    // Holdings are gathered in a second pass after exact reserves, walking records in the order
    // recordGroups was filled, so recordIndex lines up with each record.
    for (Group& group : result.groups) group.holdings.reserve(group.holdingCount);
    size_t recordIndex = 0;
    for (const auto& character : account.characters)
        for (const auto& record : character.records)
            result.groups[result.recordGroups[recordIndex++]].holdings.push_back(
                Holding{character.name, record.place, record.count, finite(record.expiresAt)});
    return result;
}

std::vector<DecisionTotal> totals(const std::vector<ValuedItem>& items) {
    std::vector<DecisionTotal> result;
    // One total per decision in allCases order; items index it by the decision's numeric value, so
    // that order must follow the enum's values from zero.
    for (Decision decision : DecisionList::allCases) result.push_back(DecisionTotal{decision, 0, 0});
    for (const auto& item : items) {
        DecisionTotal& total = result[static_cast<size_t>(item.decision)];
        ++total.count;
        // Items decided for vendoring count at vendor price times count; all others at their
        // value.
        const int64_t worth = item.decision == Decision::vendor
                                  ? saturatingMultiply(item.vendorPrice.value_or(0), item.count)
                                  : item.value;
        total.value = saturatingAdd(total.value, worth);
    }
    return result;
}

}  // namespace

InventorySnapshot snapshot(const AccountData& account, const MarketSnapshot* market, const MarketHistory* history,
                           const TSMPrices* tradeSkillMaster, const HouseDetector::Choice* choice,
                           const ValuationSettings& settings) {
    const Date now = settings.now;
    std::vector<ProfessionUse::ProfessionPair> professions;
    for (const auto& character : account.characters)
        for (const auto& profession : character.professions) professions.emplace_back(character.name, profession);

    Grouping grouping = groupRecords(account);
    std::vector<Group>& groups = grouping.groups;

    const MarketRowIndex rows(market);
    MarketURLs urls(market);
    // Own scans come from account.primaryScans(); all pricings are worked out before any item is
    // built.
    const Sources sources{account, market, history, tradeSkillMaster, account.primaryScans(), rows, urls, now};
    const std::vector<Pricing> pricings =
        priceGroups(grouping, ownScanEntriesByKey(sources.ownScans, grouping), sources);
    const std::vector<uint32_t> order = mostValuableFirst(pricings);
    std::vector<ValuedItem> items;
    items.reserve(groups.size());
    for (size_t at = 0; at < order.size(); ++at) {
        // Groups and pricings twelve items ahead are requested first, then the records and rows
        // they point to six ahead, so both have arrived by the time an item is built.
        if (at + 2 * lookAhead < order.size()) {
            prefetch(&groups[order[at + 2 * lookAhead]]);
            prefetch(&pricings[order[at + 2 * lookAhead]]);
        }
        if (at + lookAhead < order.size())
            prefetchInputs(groups[order[at + lookAhead]], pricings[order[at + lookAhead]]);
        const uint32_t index = order[at];
        // items was reserved for every group, so emplace_back never moves earlier items.
        ValuedItem& item = items.emplace_back();
        fillValuedItem(item, grouping.keys[groups[index].keyIndex], groups[index], pricings[index], sources);
        decide(item, professions, settings);
    }

    // Each item key's unit price, from its most valuable tradable group.
    std::vector<std::optional<int64_t>> keyPrices(grouping.keys.size());
    // Items are in value order, so a key's first tradable item fixes its price; a tradable item
    // without a unit price fixes it at 0. Untradable items never set it.
    for (size_t at = 0; at < items.size(); ++at) {
        std::optional<int64_t>& price = keyPrices[groups[order[at]].keyIndex];
        if (items[at].tradable && !price) price = items[at].unitPrice.value_or(0);
    }

    InventorySnapshot result;
    size_t recordIndex = 0;
    for (const auto& character : account.characters) {
        int64_t tradableValue = 0;
        for (const auto& record : character.records) {
            // recordIndex walks records in the same order as groupRecords, so recordGroups matches
            // each record.
            const Group& group = groups[grouping.recordGroups[recordIndex++]];
            // Tradability and count come from each record while the price is per key, so bound and
            // unbound copies are valued at one key price.
            if (!record.isTradable()) continue;
            const std::optional<int64_t>& price = keyPrices[group.keyIndex];
            if (!price) continue;
            tradableValue = saturatingAdd(tradableValue, saturatingMultiply(record.count, *price));
        }
        result.characters.push_back(CharacterSummary{character.name, character.realm, character.faction,
                                                     character.className, character.money, tradableValue,
                                                     character.professions});
    }
    result.totals = totals(items);

    std::optional<Date> pricesUpdatedAt;
    if (market != nullptr) pricesUpdatedAt = market->updatedAt;
    // The later of the market and TSM update times, or whichever one is present.
    if (tradeSkillMaster != nullptr && (!pricesUpdatedAt || tradeSkillMaster->updatedAt > *pricesUpdatedAt))
        pricesUpdatedAt = tradeSkillMaster->updatedAt;
    result.warnings = warnings(account, pricesUpdatedAt, now);

    // Price info carries the market's region, set, label, faction, house and update time, and the
    // house choice's method when a choice was given.
    if (market != nullptr)
        result.prices = PriceInfo{"Data by Umbral Market",
                                  market->region,
                                  market->set,
                                  market->label,
                                  market->faction,
                                  market->house,
                                  market->updatedAt,
                                  describe(choice != nullptr ? std::optional(choice->method) : std::nullopt),
                                  MarketClient::attributionURL()};
    if (tradeSkillMaster != nullptr)
        result.tradeSkillMaster = TSMInfo{tradeSkillMaster->origin, tradeSkillMaster->realm, tradeSkillMaster->region,
                                          tradeSkillMaster->updatedAt, finite(tradeSkillMaster->regionUpdatedAt)};
    result.generatedAt = now;
    result.folder = account.folder.string();
    result.raidDate = settings.raidDate;
    result.items = std::move(items);
    return result;
}

}  // namespace hoardwell::Valuator
