#include "InventoryCore/Lua/LuaArena.h"

#include <cstring>

namespace hoardwell {

void* LuaArena::allocateBytes(size_t size) {
    constexpr size_t alignment = alignof(std::max_align_t);
    size = (size + alignment - 1) & ~(alignment - 1);
    if (size == 0) return cursor_;
    if (size > remaining_) {
        constexpr size_t maxBlockSize = 1024 * 1024;
        if (size > nextBlockSize_ / 4) {
            // Large requests get a block of their own so the current block keeps its room.
            blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
            return blocks_.back().get();
        }
        blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(nextBlockSize_));
        cursor_ = blocks_.back().get();
        remaining_ = nextBlockSize_;
        if (nextBlockSize_ < maxBlockSize) nextBlockSize_ *= 2;
    }
    void* result = cursor_;
    cursor_ += size;
    remaining_ -= size;
    return result;
}

std::string_view LuaArena::copy(std::string_view text) {
    char* bytes = allocate<char>(text.size());
    if (!text.empty()) std::memcpy(bytes, text.data(), text.size());
    return std::string_view(bytes, text.size());
}

}  // namespace hoardwell
