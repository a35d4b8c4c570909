#pragma once

#include "InventoryCore/ByteOffsetError.h"

namespace hoardwell {

// "CBOR decode error at byte <offset>: <message>", the offset counted from the start of
// the decoded bytes.
class CBORError : public ByteOffsetError {
public:
    CBORError(size_t offset, std::string message) : ByteOffsetError("CBOR decode error", offset, std::move(message)) {}
};

}  // namespace hoardwell
