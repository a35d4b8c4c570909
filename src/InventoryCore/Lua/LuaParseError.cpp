#include "InventoryCore/Lua/LuaParseError.h"

#include "Platform/Numbers.h"

namespace hoardwell {

LuaParseError::LuaParseError(size_t offset, std::string message)
    : offset_(offset),
      message_(std::move(message)),
      description_("Lua parse error at byte " + integerText(static_cast<int64_t>(offset)) + ": " + message_) {}

}  // namespace hoardwell
