#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "InventoryCore/Valuation/InventorySnapshot.h"
#include "InventoryCore/Valuation/JSONTextWriter.h"

namespace hoardwell {

// snapshot.json text that is not JSON, or not a snapshot: a required member missing, a
// value of the wrong JSON type, an unknown enumeration text or a malformed date.
class SnapshotDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of snapshot.json: pretty printed, members sorted, "/" unescaped, field names as
// member names, absent optionals left out, dates as "YYYY-MM-DDThh:mm:ssZ" (whole seconds,
// UTC). A real or optional date that is not finite counts as missing and is left out too.
std::string encodeSnapshot(const InventorySnapshot& snapshot);

// The same text handed to `sink` in pieces of a few hundred kilobytes, as it is made.
void encodeSnapshot(const InventorySnapshot& snapshot, const std::function<void(std::string_view)>& sink);

// Each record in its file form, written at the writer's place.
void writeRecord(JSONTextWriter& out, const InventorySnapshot& snapshot);
void writeRecord(JSONTextWriter& out, const CharacterSummary& character);
void writeRecord(JSONTextWriter& out, const Profession& profession);
void writeRecord(JSONTextWriter& out, const ValuedItem& item);
void writeRecord(JSONTextWriter& out, const Holding& holding);
void writeRecord(JSONTextWriter& out, const HistoryPoint& point);
void writeRecord(JSONTextWriter& out, const TSMItem& item);
void writeRecord(JSONTextWriter& out, const InventoryWarning& warning);
void writeRecord(JSONTextWriter& out, const DecisionTotal& total);
void writeRecord(JSONTextWriter& out, const PriceInfo& info);
void writeRecord(JSONTextWriter& out, const TSMInfo& info);

// A record's file form as a JSON value, for answers that quote part of a snapshot.
template <typename Record>
nlohmann::json recordJSON(const Record& record) {
    std::string text;
    JSONTextWriter out(text);
    writeRecord(out, record);
    return nlohmann::json::parse(text);
}

inline nlohmann::json snapshotJSON(const InventorySnapshot& snapshot) { return recordJSON(snapshot); }

// What a reader of the file needs from it. What it leaves out stays unchecked but for the
// JSON syntax the parser meets in skipping it: a tool that never shows price history can
// leave it out, and one that needs no item leaves out the items (the list stays empty;
// their count is still given).
struct SnapshotReadOptions {
    bool itemHistory = true;
    bool items = true;
    // A well-formed file is read item by item, which keeps the parser's working memory
    // small; off, the whole document is parsed at once, as it always is for a file the
    // quick read finds unusual. Both give the same snapshot or the same error.
    bool piecewise = true;
    // When set, each item read is handed to it in the file's order, with its index, rather
    // than kept in the snapshot's list, which stays empty: a tool that needs a few items
    // holds only those. Should the quick read give way to the whole one, the items are
    // handed over again from index 0; they count only once decoding has succeeded.
    std::function<void(size_t index, ValuedItem&& item)> takeItem{};
};

// Reads exactly the form encodeSnapshot writes; members in any order, optionals may be
// missing, a member written twice counts once with its last value. Error texts begin with
// `fileName`. Throws SnapshotDecodingError; no partial snapshot is produced. `itemCount`,
// when given, receives the number of items in the file, also when they are left out.
InventorySnapshot decodeSnapshot(std::string_view text, std::string_view fileName = "snapshot.json",
                                 SnapshotReadOptions options = {}, size_t* itemCount = nullptr);

// Readable bytes the reader needs after the text, so it can decode in place.
inline constexpr size_t snapshotTextPadding = 64;

// decodeSnapshot for text followed in memory by snapshotTextPadding readable bytes of any
// value; saves copying a large file's bytes.
InventorySnapshot decodePaddedSnapshot(std::string_view text, std::string_view fileName, SnapshotReadOptions options,
                                       size_t* itemCount = nullptr);

// Gives the next bytes of a text into `into`, at most `capacity` of them; 0 at its end.
using ByteSource = std::function<size_t(char* into, size_t capacity)>;

// decodeSnapshot for a text read piece by piece from `source`, holding only a small part of
// it in memory at a time. Should the text hold anything unusual, `wholeText` is asked for
// all of it, followed by snapshotTextPadding readable bytes, and the whole document is
// read; the result is the same either way.
InventorySnapshot decodeSnapshotFromSource(const ByteSource& source, const std::function<std::string_view()>& wholeText,
                                            std::string_view fileName, SnapshotReadOptions options,
                                            size_t* itemCount = nullptr);

// The date text of the file; years beyond 9999 get more digits so every date reads back.
std::string snapshotDateText(Date date);
std::optional<Date> parseSnapshotDate(std::string_view text);

}  // namespace hoardwell
