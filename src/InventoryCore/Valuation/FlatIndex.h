#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace hoardwell {

// Mixes an integer so that neighbouring IDs spread over the whole table.
constexpr uint64_t mixBits(uint64_t value) {
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    return value;
}

// Key to a small index, in one flat table with open addressing: a valuation looks up every
// item several times, and node-based maps would allocate and chase pointers for each.
template <typename Key, typename Hash>
class FlatIndex {
public:
    explicit FlatIndex(size_t expected) { resize(std::bit_ceil(std::max<size_t>(16, expected * 2))); }

    // The value stored for the key, or nullptr.
    const uint32_t* find(const Key& key) const {
        for (size_t at = Hash{}(key) & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (!slot.used) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }

    // The stored value and true when the key was new and now holds `value`; the pointer
    // stays valid until the next emplace.
    std::pair<uint32_t*, bool> emplace(const Key& key, uint32_t value) {
        if ((size_ + 1) * 2 > slots_.size()) grow();
        for (size_t at = Hash{}(key) & mask_;; at = (at + 1) & mask_) {
            Slot& slot = slots_[at];
            if (!slot.used) {
                slot = Slot{key, value, true};
                ++size_;
                return {&slot.value, true};
            }
            if (slot.key == key) return {&slot.value, false};
        }
    }

private:
    struct Slot {
        Key key{};
        uint32_t value = 0;
        bool used = false;
    };

    void resize(size_t capacity) {
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        size_ = 0;
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        resize(old.size() * 2);
        for (const Slot& slot : old)
            if (slot.used) emplace(slot.key, slot.value);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t size_ = 0;
};

struct IntegerHash {
    size_t operator()(int64_t value) const { return static_cast<size_t>(mixBits(static_cast<uint64_t>(value))); }
};

}  // namespace hoardwell
