#pragma once

// What the whole read of snapshot.json and its quick read share.

#include <simdjson.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "InventoryCore/Valuation/SnapshotCoding.h"

namespace hoardwell::snapshot_reading {

namespace od = simdjson::ondemand;
using simdjson::error_code;

// The document is not JSON; stops the read at once.
struct SyntaxFailure {
    error_code code;
};

// The document is JSON but not a snapshot; the text is complete, with the file's name.
struct ShapeFailure {
    std::string text;
};

struct Context {
    std::string_view fileName;
    SnapshotReadOptions options;
};

// Throws SyntaxFailure for a parser error, std::bad_alloc when it ran out of memory.
void check(error_code code);

// The whole document: the snapshot, then nothing but white space.
InventorySnapshot readDocument(od::document& document, const Context& context, size_t& itemCount);

// An item of the items array as a document of its own.
ValuedItem readItemDocument(od::document& document, size_t index, const Context& context);

// The quick read of a well-formed text; nothing when anything is unusual.
std::optional<InventorySnapshot> readStreamed(const ByteSource& source, const Context& context, size_t& itemCount);

}  // namespace hoardwell::snapshot_reading
