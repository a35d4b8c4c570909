#pragma once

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

// What a reader of the file needs from it: a tool that never shows price history can
// leave it out, which also leaves it unchecked.
struct SnapshotReadOptions {
    bool itemHistory = true;
};

// Reads exactly the form encodeSnapshot writes; members in any order, optionals may be
// missing, a member written twice counts once with its last value. Error texts begin with
// `fileName`. Throws SnapshotDecodingError; no partial snapshot is produced.
InventorySnapshot decodeSnapshot(std::string_view text, std::string_view fileName = "snapshot.json",
                                 SnapshotReadOptions options = {});

// Readable bytes the reader needs after the text, so it can decode in place.
inline constexpr size_t snapshotTextPadding = 64;

// decodeSnapshot for text followed in memory by snapshotTextPadding readable bytes of any
// value; saves copying a large file's bytes.
InventorySnapshot decodePaddedSnapshot(std::string_view text, std::string_view fileName, SnapshotReadOptions options);

// The date text of the file; years beyond 9999 get more digits so every date reads back.
std::string snapshotDateText(Date date);
std::optional<Date> parseSnapshotDate(std::string_view text);

}  // namespace hoardwell
