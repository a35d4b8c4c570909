#include "InventoryCore/ByteOffsetError.h"

#include "Platform/Numbers.h"

namespace hoardwell {

ByteOffsetError::ByteOffsetError(std::string_view kind, size_t offset, std::string message)
    : offset_(offset), message_(std::move(message)) {
    description_.append(kind);
    description_ += " at byte " + integerText(static_cast<int64_t>(offset)) + ": " + message_;
}

}  // namespace hoardwell
