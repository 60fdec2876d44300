#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace plat {

// A vector of plain values that keeps its first N in place and goes to the
// heap only beyond them: the short lists built every frame (a sequence's
// steps, a spawn's parts) then cost no allocation.
template <class T, size_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                  "SmallVector holds plain values");

public:
    SmallVector() = default;
    SmallVector(const SmallVector&) = delete;
    SmallVector& operator=(const SmallVector&) = delete;
    ~SmallVector() {
        if (data_ != local_) std::free(data_);
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }

    void clear() { size_ = 0; }
    void reserve(size_t n) {
        if (n <= capacity_) return;
        T* grown = static_cast<T*>(std::malloc(n * sizeof(T)));
        if (!grown) throw std::bad_alloc();
        if (size_) std::memcpy(static_cast<void*>(grown), data_, size_ * sizeof(T));
        if (data_ != local_) std::free(data_);
        data_ = grown;
        capacity_ = n;
    }
    void push_back(const T& v) {
        if (size_ == capacity_) {
            const T copy = v;  // v may live in this vector
            reserve(capacity_ * 2);
            data_[size_++] = copy;
            return;
        }
        data_[size_++] = v;
    }
    void assign(size_t n, const T& v) {
        reserve(n);
        for (size_t i = 0; i < n; ++i) data_[i] = v;
        size_ = n;
    }

private:
    T local_[N];
    T* data_ = local_;
    size_t size_ = 0;
    size_t capacity_ = N;
};

}  // namespace plat
