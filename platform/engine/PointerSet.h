#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

namespace pointer_table {
// A slot whose pointer was erased: lookups go past it.
inline const void* gone() { return reinterpret_cast<const void*>(uintptr_t{1}); }
// The pointer's first slot in a table of mask + 1 slots.
inline size_t slotOf(const void* p, size_t mask) {
    uint64_t h = reinterpret_cast<uintptr_t>(p);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<size_t>(h) & mask;
}
}  // namespace pointer_table

// Pointers to values in one open-addressed table: setting and erasing
// allocate nothing once it has grown, and a lookup is a probe or two. Values
// are plain (a pointer, a number); null keys are never members.
template <class V>
class PointerMap {
public:
    // The value of p, or nullptr when p is not a member.
    const V* find(const void* p) const {
        if (!p || keys_.empty()) return nullptr;
        for (size_t i = slotOf(p);; i = (i + 1) & mask_) {
            if (keys_[i] == p) return &values_[i];
            if (!keys_[i]) return nullptr;
        }
    }
    size_t size() const { return size_; }

    // Adds p (or sets its value when it is already a member).
    void set(const void* p, const V& v) {
        if (!p) return;
        if (!keys_.empty()) {
            for (size_t i = slotOf(p);; i = (i + 1) & mask_) {
                if (keys_[i] == p) {
                    values_[i] = v;
                    return;
                }
                if (!keys_[i]) break;
            }
        }
        if ((used_ + 1) * 2 > keys_.size()) rehash(size_ * 4 + 16);
        size_t i = slotOf(p);
        while (keys_[i] && keys_[i] != gone()) i = (i + 1) & mask_;
        if (!keys_[i]) ++used_;
        keys_[i] = p;
        values_[i] = v;
        ++size_;
    }
    void clear() {
        keys_.assign(keys_.size(), nullptr);
        size_ = used_ = 0;
    }
    void erase(const void* p) {
        if (!p || keys_.empty()) return;
        for (size_t i = slotOf(p);; i = (i + 1) & mask_) {
            if (keys_[i] == p) {
                keys_[i] = gone();
                --size_;
                return;
            }
            if (!keys_[i]) return;
        }
    }

private:
    static const void* gone() { return pointer_table::gone(); }
    size_t slotOf(const void* p) const { return pointer_table::slotOf(p, mask_); }
    void rehash(size_t wanted) {
        size_t capacity = 16;
        while (capacity < wanted) capacity <<= 1;
        std::vector<const void*> old_keys;
        std::vector<V> old_values;
        old_keys.swap(keys_);
        old_values.swap(values_);
        keys_.assign(capacity, nullptr);
        values_.assign(capacity, V());
        mask_ = capacity - 1;
        size_ = used_ = 0;
        for (size_t k = 0; k < old_keys.size(); ++k) {
            const void* p = old_keys[k];
            if (!p || p == gone()) continue;
            size_t i = slotOf(p);
            while (keys_[i]) i = (i + 1) & mask_;
            keys_[i] = p;
            values_[i] = old_values[k];
            ++size_;
            ++used_;
        }
    }

    std::vector<const void*> keys_;  // null: never used; gone(): erased
    std::vector<V> values_;
    size_t mask_ = 0;
    size_t size_ = 0;
    size_t used_ = 0;
};

// A set of pointers, in the same table (the scheduler asks for every
// update, every frame). Null is never a member.
class PointerSet {
public:
    bool contains(const void* p) const { return members_.find(p) != nullptr; }
    size_t count(const void* p) const { return contains(p) ? 1 : 0; }
    size_t size() const { return members_.size(); }
    void insert(const void* p) { members_.set(p, 1); }
    void erase(const void* p) { members_.erase(p); }
    void clear() { members_.clear(); }

private:
    PointerMap<char> members_;
};

}  // namespace plat
