// Arbitrary bytes as snapshot.json: decoding either fails with its own error or gives a
// snapshot that encodes and decodes again, the reference decoder that reads through a full
// JSON tree comes to the same result, and the quick piecewise read agrees with the read of
// the whole document.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "InventoryCore/Valuation/SnapshotCoding.h"
#include "InventoryCore/Valuation/TreeSnapshotDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const hoardwell::InventorySnapshot snapshot = hoardwell::decodeSnapshot(text);
        (void)hoardwell::decodeSnapshot(hoardwell::encodeSnapshot(snapshot));
    } catch (const hoardwell::SnapshotDecodingError&) {
    }
    if (auto difference = hoardwell::testing::decodersDisagree(text)) {
        std::fprintf(stderr, "decoders disagree: %s\n", difference->c_str());
        std::abort();
    }
    if (auto difference = hoardwell::testing::readingWaysDisagree(text)) {
        std::fprintf(stderr, "ways of reading disagree: %s\n", difference->c_str());
        std::abort();
    }
    return 0;
}
