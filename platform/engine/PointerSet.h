#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// A set of pointers in one open-addressed table: inserting and erasing
// allocate nothing once it has grown, and a lookup is a probe or two (the
// scheduler asks for every update, every frame). Null is never a member.
class PointerSet {
public:
    bool contains(const void* p) const {
        if (!p || slots_.empty()) return false;
        for (size_t i = slotOf(p);; i = (i + 1) & mask_) {
            if (slots_[i] == p) return true;
            if (!slots_[i]) return false;
        }
    }
    size_t count(const void* p) const { return contains(p) ? 1 : 0; }
    size_t size() const { return size_; }

    void insert(const void* p) {
        if (!p || contains(p)) return;
        // At most half the slots in use (members and erased), so a probe ends.
        if ((used_ + 1) * 2 > slots_.size()) rehash(size_ * 4 + 16);
        size_t i = slotOf(p);
        while (slots_[i] && slots_[i] != gone()) i = (i + 1) & mask_;
        if (!slots_[i]) ++used_;  // a fresh slot, not one given back
        slots_[i] = p;
        ++size_;
    }
    void erase(const void* p) {
        if (!p || slots_.empty()) return;
        for (size_t i = slotOf(p);; i = (i + 1) & mask_) {
            if (slots_[i] == p) {
                slots_[i] = gone();
                --size_;
                return;
            }
            if (!slots_[i]) return;
        }
    }
    void clear() {
        slots_.assign(slots_.size(), nullptr);
        size_ = used_ = 0;
    }

private:
    // A slot whose pointer was erased: lookups go past it.
    static const void* gone() { return reinterpret_cast<const void*>(uintptr_t{1}); }
    size_t slotOf(const void* p) const {
        uint64_t h = reinterpret_cast<uintptr_t>(p);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return static_cast<size_t>(h) & mask_;
    }
    void rehash(size_t wanted) {
        size_t capacity = 16;
        while (capacity < wanted) capacity <<= 1;
        std::vector<const void*> old;
        old.swap(slots_);
        slots_.assign(capacity, nullptr);
        mask_ = capacity - 1;
        size_ = used_ = 0;
        for (const void* p : old)
            if (p && p != gone()) {
                size_t i = slotOf(p);
                while (slots_[i]) i = (i + 1) & mask_;
                slots_[i] = p;
                ++size_;
                ++used_;
            }
    }

    std::vector<const void*> slots_;  // null: never used; gone(): erased
    size_t mask_ = 0;
    size_t size_ = 0;  // members
    size_t used_ = 0;  // slots not null: members and erased ones
};

}  // namespace plat
