#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hoardwell {

// Owns the input of one parse and everything built from it. Strings are resolved in place
// inside the input, so most of them cost nothing extra; tables are laid out in bump-allocated
// blocks sized exactly. Nothing here moves once allocated.
class LuaArena {
public:
    explicit LuaArena(std::string input) : input_(std::move(input)) {}
    LuaArena(const LuaArena&) = delete;
    LuaArena& operator=(const LuaArena&) = delete;

    std::string& input() { return input_; }

    // Room for count objects of a trivially copyable type, uninitialised.
    template <typename T>
    T* allocate(size_t count) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        return static_cast<T*>(allocateBytes(count * sizeof(T)));
    }

    std::string_view copy(std::string_view text);

private:
    void* allocateBytes(size_t size);

    std::string input_;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* cursor_ = nullptr;
    size_t remaining_ = 0;
    size_t nextBlockSize_ = 64 * 1024;
};

}  // namespace hoardwell
