/*
 * Turns an InventorySnapshot and its nested records into JSON text through a JSONTextWriter. Each
 * writeRecord overload opens an object, writes its members in sorted key order, and recurses into
 * nested records and lists. An empty optional member is left out entirely, and so is an optional
 * real or date that is not finite. Date texts come from a per-thread cache with one slot per day.
 * One entry point builds the whole text in a string reserved to an estimated size; the other
 * streams 256 KiB pieces to a caller's sink.
 */
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "InventoryCore/Valuation/JSONTextWriter.h"
#include "InventoryCore/Valuation/SnapshotCoding.h"

namespace hoardwell {

std::string snapshotDateText(Date date) { return formatISO8601(date); }

namespace {

// Every record below writes its members in sorted key order, as the file form requires.

void text(JSONTextWriter& out, std::string_view name, std::string_view value) {
    out.key(name);
    out.string(value);
}

void integer(JSONTextWriter& out, std::string_view name, int64_t value) {
    out.key(name);
    out.integer(value);
}

void flag(JSONTextWriter& out, std::string_view name, bool value) {
    out.key(name);
    out.boolean(value);
}

// The texts of dates written lately: a snapshot's history repeats the same few days for
// every item, and making a date's text is the slowest part of writing it.
class RecentDateTexts {
public:
    // Returns the cached text when the slot holds the same seconds, and otherwise formats the date
    // and overwrites the slot. The returned view points into the slot, so it stays valid only
    // until another date lands in that slot.
    std::string_view text(Date date) {
        const double seconds = date.secondsSince1970;
        // One slot per day, so the days of a history never crowd each other out.
        const size_t slot =
            std::abs(seconds) < 1e15 ? static_cast<size_t>(static_cast<int64_t>(seconds) / 86400) % entries_.size() : 0;
        // Two days 64 days apart share a slot and evict each other. Day 3 (seconds 259300) and day
        // 67 both map to slot 3. Non-finite or huge values all map to slot 0.
        Entry& entry = entries_[slot];
        // The bits are compared rather than the doubles, so a NaN can match itself. The empty-text
        // test keeps a fresh slot with zero seconds from counting as a hit.
        if (!entry.text.empty() && std::bit_cast<uint64_t>(entry.seconds) == std::bit_cast<uint64_t>(seconds))
            return entry.text;
        entry = {seconds, snapshotDateText(date)};
        return entry.text;
    }

private:
    struct Entry {
        double seconds = 0;
        std::string text;
    };
    // Each of the 64 slots starts empty and is filled on first use.
    std::array<Entry, 64> entries_{};
};

void date(JSONTextWriter& out, std::string_view name, Date value) {
    // thread_local gives each thread its own cache, so concurrent encodings never share slots.
    thread_local RecentDateTexts recent;
    text(out, name, recent.text(value));
}

void optionalText(JSONTextWriter& out, std::string_view name, const std::optional<std::string>& value) {
    if (value) text(out, name, *value);
}

void optionalInteger(JSONTextWriter& out, std::string_view name, const std::optional<int64_t>& value) {
    if (value) integer(out, name, *value);
}

// A figure that is not finite counts as missing.
void optionalReal(JSONTextWriter& out, std::string_view name, const std::optional<double>& value) {
    // Infinity or NaN would not be valid JSON numbers, so such a value drops the whole member, key
    // included.
    if (!value || !std::isfinite(*value)) return;
    out.key(name);
    out.real(*value);
}

// Non-finite seconds are skipped in the same way. A required date passed straight to date() is
// written whatever its value.
void optionalDate(JSONTextWriter& out, std::string_view name, const std::optional<Date>& value) {
    if (value && std::isfinite(value->secondsSince1970)) date(out, name, *value);
}

// The key and the brackets are always written, so an empty vector still appears as "name":[]. Each
// element goes through the writeRecord overload for its type.
template <typename Record>
void list(JSONTextWriter& out, std::string_view name, const std::vector<Record>& records) {
    out.key(name);
    out.beginArray();
    for (const Record& record : records) writeRecord(out, record);
    out.endArray();
}

}  // namespace

void writeRecord(JSONTextWriter& out, const Profession& profession) {
    out.beginObject();
    integer(out, "level", profession.level);
    integer(out, "maxLevel", profession.maxLevel);
    text(out, "name", profession.name);
    out.endObject();
}

void writeRecord(JSONTextWriter& out, const HistoryPoint& point) {
    out.beginObject();
    date(out, "date", point.date);
    optionalInteger(out, "market", point.market);
    optionalInteger(out, "median", point.median);
    optionalInteger(out, "minBuyout", point.minBuyout);
    optionalInteger(out, "quantity", point.quantity);
    out.endObject();
}

void writeRecord(JSONTextWriter& out, const TSMItem& item) {
    out.beginObject();
    optionalInteger(out, "historical", item.historical);
    optionalInteger(out, "marketValue", item.marketValue);
    optionalInteger(out, "minBuyout", item.minBuyout);
    optionalInteger(out, "recent", item.recent);
    optionalInteger(out, "regionAverageSale", item.regionAverageSale);
    optionalInteger(out, "regionMarketValue", item.regionMarketValue);
    optionalReal(out, "saleRate", item.saleRate);
    optionalReal(out, "soldPerDay", item.soldPerDay);
    out.endObject();
}

void writeRecord(JSONTextWriter& out, const Holding& holding) {
    out.beginObject();
    text(out, "character", holding.character);
    integer(out, "count", holding.count);
    optionalDate(out, "expiresAt", holding.expiresAt);
    text(out, "place", rawValue(holding.place));
    out.endObject();
}

void writeRecord(JSONTextWriter& out, const ValuedItem& item) {
    out.beginObject();
    optionalInteger(out, "average7d", item.average7d);
    optionalReal(out, "change24h", item.change24h);
    integer(out, "count", item.count);
    text(out, "decision", rawValue(item.decision));
    optionalInteger(out, "first", item.first);
    optionalInteger(out, "high", item.high);
    // The history and holdings lists come before "id" because the keys are sorted, not grouped by
    // meaning.
    list(out, "history", item.history);
    list(out, "holdings", item.holdings);
    text(out, "id", item.id);
    optionalInteger(out, "itemClass", item.itemClass);
    integer(out, "itemID", item.itemID);
    text(out, "key", item.key);
    optionalInteger(out, "listAt", item.listAt);
    optionalInteger(out, "low", item.low);
    optionalInteger(out, "market", item.market);
    optionalText(out, "marketURL", item.marketURL);
    optionalInteger(out, "minBuyout", item.minBuyout);
    text(out, "name", item.name);
    flag(out, "overridden", item.overridden);
    optionalInteger(out, "ownScan", item.ownScan);
    optionalDate(out, "ownScanDate", item.ownScanDate);
    text(out, "priceSource", rawValue(item.priceSource));
    integer(out, "quality", item.quality);
    text(out, "reason", item.reason);
    optionalReal(out, "soldPerDay", item.soldPerDay);
    optionalInteger(out, "subclass", item.subclass);
    optionalInteger(out, "supply", item.supply);
    flag(out, "tradable", item.tradable);
    // The nested tradeSkillMaster record is written as an object under its key only when present,
    // placed between "tradable" and "unitPrice" to keep the sorted order.
    if (item.tradeSkillMaster) {
        out.key("tradeSkillMaster");
        writeRecord(out, *item.tradeSkillMaster);
    }
    optionalInteger(out, "unitPrice", item.unitPrice);
    integer(out, "value", item.value);
    optionalInteger(out, "vendorPrice", item.vendorPrice);
    out.endObject();
}

void writeRecord(JSONTextWriter& out, const InventoryWarning& warning) {
    out.beginObject();
    optionalDate(out, "date", warning.date);
    text(out, "id", warning.id);
    text(out, "kind", rawValue(warning.kind));
    text(out, "message", warning.message);
    text(out, "severity", rawValue(warning.severity));
    out.endObject();
}

void writeRecord(JSONTextWriter& out, const CharacterSummary& character) {
    out.beginObject();
    text(out, "className", character.className);
    text(out, "faction", character.faction);
    integer(out, "money", character.money);
    text(out, "name", character.name);
    list(out, "professions", character.professions);
    text(out, "realm", character.realm);
    integer(out, "tradableValue", character.tradableValue);
    out.endObject();
}

void writeRecord(JSONTextWriter& out, const DecisionTotal& total) {
    out.beginObject();
    integer(out, "count", total.count);
    text(out, "decision", rawValue(total.decision));
    integer(out, "value", total.value);
    out.endObject();
}

void writeRecord(JSONTextWriter& out, const PriceInfo& info) {
    out.beginObject();
    text(out, "attributionURL", info.attributionURL);
    text(out, "detection", info.detection);
    text(out, "faction", info.faction);
    integer(out, "house", info.house);
    text(out, "label", info.label);
    text(out, "region", info.region);
    text(out, "set", info.set);
    text(out, "source", info.source);
    date(out, "updatedAt", info.updatedAt);
    out.endObject();
}

void writeRecord(JSONTextWriter& out, const TSMInfo& info) {
    out.beginObject();
    text(out, "origin", rawValue(info.origin));
    text(out, "realm", info.realm);
    text(out, "region", info.region);
    optionalDate(out, "regionUpdatedAt", info.regionUpdatedAt);
    date(out, "updatedAt", info.updatedAt);
    out.endObject();
}

// This is the top-level object. "items" is always written as an array, because list() writes it
// even when the snapshot has no items.
void writeRecord(JSONTextWriter& out, const InventorySnapshot& snapshot) {
    out.beginObject();
    list(out, "characters", snapshot.characters);
    text(out, "folder", snapshot.folder);
    date(out, "generatedAt", snapshot.generatedAt);
    list(out, "items", snapshot.items);
    if (snapshot.prices) {
        out.key("prices");
        writeRecord(out, *snapshot.prices);
    }
    optionalDate(out, "raidDate", snapshot.raidDate);
    list(out, "totals", snapshot.totals);
    if (snapshot.tradeSkillMaster) {
        out.key("tradeSkillMaster");
        writeRecord(out, *snapshot.tradeSkillMaster);
    }
    list(out, "warnings", snapshot.warnings);
    out.endObject();
}

namespace {

// Room for the whole text up front, so the buffer is not copied as it grows: a generous
// guess from the sizes of the records the text holds.
size_t estimatedSize(const InventorySnapshot& snapshot) {
    // Fixed 4096 bytes, plus 512 per character and 256 per warning, plus per item 1024 and its
    // name and reason lengths, 128 per holding and 144 per history point. For example, 2
    // characters, 1 warning and one item with a 10-byte name, a 20-byte reason, 3 holdings and 30
    // points give 5376 + 5758 = 11134 bytes.
    size_t bytes = 4096 + snapshot.characters.size() * 512 + snapshot.warnings.size() * 256;
    for (const ValuedItem& item : snapshot.items)
        bytes += 1024 + item.name.size() + item.reason.size() + item.holdings.size() * 128 + item.history.size() * 144;
    return bytes;
}

}  // namespace

std::string encodeSnapshot(const InventorySnapshot& snapshot) {
    std::string text;
    // Reserving before the writer starts appending avoids repeated reallocation of a large text.
    text.reserve(estimatedSize(snapshot));
    JSONTextWriter out(text);
    writeRecord(out, snapshot);
    return text;
}

// Streaming variant: the text reaches the caller in pieces through the sink instead of being built
// in one string.
void encodeSnapshot(const InventorySnapshot& snapshot, const std::function<void(std::string_view)>& sink) {
    // Small enough to stay in the processor's cache, large enough to keep writes few.
    constexpr size_t pieceBytes = size_t{256} << 10;
    JSONTextWriter out(sink, pieceBytes);
    writeRecord(out, snapshot);
    // finish comes only after the whole snapshot has been written to the writer.
    out.finish();
}

}  // namespace hoardwell
