#include "InventoryCore/CBOR/CBORError.h"

#include "Platform/Numbers.h"

namespace hoardwell {

CBORError::CBORError(size_t offset, std::string message)
    : offset_(offset),
      message_(std::move(message)),
      description_("CBOR decode error at byte " + integerText(static_cast<int64_t>(offset)) + ": " + message_) {}

}  // namespace hoardwell
