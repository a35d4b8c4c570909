#pragma once

#include "InventoryCore/ByteOffsetError.h"

namespace hoardwell {

// "Lua parse error at byte <offset>: <message>", the offset counted from 0.
class LuaParseError : public ByteOffsetError {
public:
    LuaParseError(size_t offset, std::string message) : ByteOffsetError("Lua parse error", offset, std::move(message)) {}
};

}  // namespace hoardwell
