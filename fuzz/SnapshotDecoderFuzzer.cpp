// Arbitrary bytes as snapshot.json: decoding either fails with its own error or gives a
// snapshot that encodes and decodes again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "InventoryCore/Valuation/SnapshotCoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    hoardwell::InventorySnapshot snapshot;
    try {
        snapshot = hoardwell::decodeSnapshot(text);
    } catch (const hoardwell::SnapshotDecodingError&) {
        return 0;
    }
    const std::string again = hoardwell::encodeSnapshot(snapshot);
    (void)hoardwell::decodeSnapshot(again);
    return 0;
}
