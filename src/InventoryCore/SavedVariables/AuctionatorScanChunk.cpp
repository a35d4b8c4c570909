#include "InventoryCore/SavedVariables/AuctionatorScanChunk.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "InventoryCore/CBOR/CBORDecoder.h"
#include "InventoryCore/SavedVariables/DayMapBuilder.h"
#include "Platform/Numbers.h"

namespace hoardwell {

namespace {

using Entry = OwnScanPrices::Entry;

constexpr uint8_t unsignedInteger = 0, negativeInteger = 1, byteString = 2, textString = 3, mapType = 5, tagType = 6;

// Tags are dropped wherever a value stands; gives how many were entered.
int skipTags(CBORDecoder& decoder) {
    int tags = 0;
    for (; decoder.nextMajorType() == tagType; ++tags) decoder.enterTag();
    return tags;
}

void leave(CBORDecoder& decoder, int levels) {
    for (int i = 0; i < levels; ++i) decoder.leaveContainer();
}

template <typename ReadPair>
void forEachPair(CBORDecoder& decoder, ReadPair readPair) {
    std::optional<uint64_t> count = decoder.enterMap();
    if (count) {
        for (uint64_t i = 0; i < *count; ++i) readPair();
    } else {
        while (!decoder.atBreak()) readPair();
    }
    decoder.leaveContainer();
}

// Day keys are short runs of digits; anything else is left to the general reader.
std::optional<int64_t> dayNumber(std::string_view text) {
    constexpr size_t safeDigits = 18;
    if (text.empty() || text.size() > safeDigits) return parseInt64(text);
    int64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return parseInt64(text);
        number = number * 10 + (c - '0');
    }
    return number;
}

struct DayKey {
    int64_t day;
    // The key's text is the day's own decimal text, as an integer key's is; only then can
    // it be the same key as an integer key, and only another plain key can share its text.
    bool plain;
    std::string_view text;
};

// A day key as a number. Only ASCII signs and digits make a number, so a string key's bytes
// are read as they stand: turning invalid UTF-8 into text could not make one.
std::optional<DayKey> dayKey(CBORDecoder& decoder, std::string& storage) {
    const uint8_t major = decoder.nextMajorType();
    if (major == unsignedInteger || major == negativeInteger) {
        if (std::optional<int64_t> day = decoder.integer()) return DayKey{*day, true, {}};
        return std::nullopt;
    }
    std::string_view text = major == byteString || major == textString ? decoder.stringBytes(storage)
                                                                        : decoder.key(storage);
    std::optional<int64_t> day = dayNumber(text);
    if (!day) return std::nullopt;
    const bool plainDigits = text.size() == 1 || (text.front() >= '1' && text.front() <= '9' &&
                                                  text.find_first_not_of("0123456789") == std::string_view::npos);
    return DayKey{*day, plainDigits || text == integerText(*day), text};
}

DayMap dayMap(CBORDecoder& decoder) {
    DayMap days;
    int tags = skipTags(decoder);
    if (decoder.nextMajorType() != mapType) {
        decoder.skip();
    } else {
        std::string storage;
        DayMapBuilder builder;
        std::optional<uint64_t> count = decoder.enterMap();
        auto readPair = [&] {
            std::optional<DayKey> key = dayKey(decoder, storage);
            std::optional<int64_t> amount = decoder.integer();
            if (!key) return;
            if (key->plain)
                builder.addPlain(key->day, amount);
            else
                builder.addOther(key->day, key->text, amount);
        };
        if (count) {
            // The count comes from the input; every pair takes at least two bytes of it.
            builder.reserve(static_cast<size_t>(std::min<uint64_t>(*count, decoder.remaining() / 2)));
            for (uint64_t i = 0; i < *count; ++i) readPair();
        } else {
            while (!decoder.atBreak()) readPair();
        }
        decoder.leaveContainer();
        days = builder.take();
    }
    leave(decoder, tags);
    return days;
}

// An item map's field name, good only for comparing with ASCII names: a string key's bytes
// equal one of those exactly when its text does.
std::string_view fieldName(CBORDecoder& decoder, std::string& storage) {
    const uint8_t major = decoder.nextMajorType();
    if (major == byteString || major == textString) return decoder.stringBytes(storage);
    return decoder.key(storage);
}

// The item map at the read position, or nothing when the value there is no map.
std::optional<Entry> entry(CBORDecoder& decoder) {
    int tags = skipTags(decoder);
    std::optional<Entry> result;
    if (decoder.nextMajorType() != mapType) {
        decoder.skip();
    } else {
        result.emplace();
        std::string storage;
        forEachPair(decoder, [&] {
            std::string_view key = fieldName(decoder, storage);
            switch (key.size() == 1 ? key.front() : '\0') {
                case 'm': result->latest = decoder.integer(); break;
                case 'h': result->history = dayMap(decoder); break;
                case 'a': result->available = dayMap(decoder); break;
                default: decoder.skip();
            }
        });
    }
    leave(decoder, tags);
    return result;
}

// The first eight bytes of a key as a big-endian number: comparing them orders keys as
// their bytes do, and settles most comparisons without looking at the texts.
uint64_t keyPrefix(std::string_view key) {
    uint64_t prefix = 0;
    for (size_t i = 0; i < 8; ++i) prefix = prefix << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return prefix;
}

struct KeyOrder {
    uint64_t prefix;
    uint32_t index;
};

// Orders by prefix, keeping the given order among equal prefixes: one counting pass per
// prefix byte, least significant first, skipping bytes that every key shares.
void sortByPrefix(std::vector<KeyOrder>& order) {
    constexpr size_t bytesPerPrefix = 8, byteValues = 256;
    std::vector<std::array<uint32_t, byteValues>> counts(bytesPerPrefix);
    for (const KeyOrder& key : order)
        for (size_t b = 0; b < bytesPerPrefix; ++b) ++counts[b][key.prefix >> (8 * b) & 0xFF];
    std::vector<KeyOrder> sorted(order.size());
    for (size_t b = 0; b < bytesPerPrefix; ++b) {
        std::array<uint32_t, byteValues>& count = counts[b];
        if (std::ranges::find(count, static_cast<uint32_t>(order.size())) != count.end()) continue;
        uint32_t start = 0;
        for (uint32_t& c : count) start += std::exchange(c, start);
        for (const KeyOrder& key : order) sorted[count[key.prefix >> (8 * b) & 0xFF]++] = key;
        order.swap(sorted);
    }
}

template <typename T>
void prefetch(const T& object) {
    constexpr size_t cacheLine = 64;
    const char* bytes = reinterpret_cast<const char*>(&object);
    for (size_t offset = 0; offset < sizeof(T); offset += cacheLine) __builtin_prefetch(bytes + offset);
}

// An item stored as a string holding one CBOR item: one that does not decode to a map
// contributes nothing, like any other item that is no map, rather than failing the read.
std::optional<Entry> itemValue(CBORDecoder& decoder) {
    uint8_t major = decoder.nextMajorType();
    if (major != byteString && major != textString) return entry(decoder);
    std::string joined;
    std::string_view inner = decoder.stringBytes(joined);
    try {
        CBORDecoder nested(inner);
        return entry(nested);
    } catch (const CBORError&) {
        return std::nullopt;
    }
}

}  // namespace

void addScanChunk(std::string_view chunk, std::map<std::string, Entry>& entries) {
    CBORDecoder decoder(chunk);
    int tags = skipTags(decoder);
    if (decoder.nextMajorType() != mapType) {
        decoder.skip();
        return;
    }
    std::vector<std::pair<std::string, std::optional<Entry>>> items;
    auto readItem = [&] {
        std::string key = decoder.key();
        std::optional<Entry> value = itemValue(decoder);
        items.emplace_back(std::move(key), std::move(value));
    };
    std::optional<uint64_t> count = decoder.enterMap();
    if (count) {
        // The count comes from the input; every item takes at least two bytes of it.
        items.reserve(static_cast<size_t>(std::min<uint64_t>(*count, chunk.size() / 2)));
        for (uint64_t i = 0; i < *count; ++i) readItem();
    } else {
        while (!decoder.atBreak()) readItem();
    }
    decoder.leaveContainer();
    leave(decoder, tags);

    // Inserting in key order touches only the end of the tree, which is far cheaper than
    // random insertion into a large map. Among equal keys the last one written comes last
    // and decides, even when it is no item map.
    std::vector<KeyOrder> order(items.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = KeyOrder{keyPrefix(items[i].first), i};
    sortByPrefix(order);
    // Keys longer than the prefix may share it; their texts decide, then their order.
    for (auto run = order.begin(); run != order.end();) {
        auto runEnd = std::find_if(run, order.end(), [&](const KeyOrder& k) { return k.prefix != run->prefix; });
        if (runEnd - run > 1)
            std::stable_sort(run, runEnd, [&](const KeyOrder& a, const KeyOrder& b) {
                return items[a.index].first < items[b.index].first;
            });
        run = runEnd;
    }
    std::map<std::string, Entry> chunkEntries;
    constexpr size_t lookAhead = 8;
    for (size_t i = 0; i < order.size(); ++i) {
        // The items are visited in key order, which is no order in memory.
        if (i + lookAhead < order.size()) prefetch(items[order[i + lookAhead].index]);
        auto& [key, value] = items[order[i].index];
        const bool overridden = i + 1 < order.size() && order[i + 1].prefix == order[i].prefix &&
                                items[order[i + 1].index].first == key;
        if (overridden) continue;
        if (value) chunkEntries.emplace_hint(chunkEntries.end(), std::move(key), std::move(*value));
    }

    if (entries.empty()) {
        entries = std::move(chunkEntries);
        return;
    }
    for (auto& [key, value] : chunkEntries) entries.insert_or_assign(key, std::move(value));
}

}  // namespace hoardwell
