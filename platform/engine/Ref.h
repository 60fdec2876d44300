#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// Intrusive reference count. A new object starts at 1; autorelease() hands
// that first reference to the pool, which drops it at the end of the frame.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++ref_count_; }
    void release() {
        assert(ref_count_ > 0);
        if (--ref_count_ == 0) destroy();
    }
    Ref* autorelease();
    int getReferenceCount() const { return ref_count_; }

private:
    void destroy();  // out of line: the common release is a decrement
    int ref_count_ = 1;
};

// Objects queued by autorelease(); drained once per frame by the director.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void add(Ref* r) { objects_.push_back(r); }
    void clear();
    bool contains(const Ref* r) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Holds one reference for as long as it lives; the usual way for plain
// objects to keep an engine object.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->retain(); }
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(const RefPtr& o) { reset(o.p_); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { if (p_) p_->release(); p_ = o.p_; o.p_ = nullptr; }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        if (p_) p_->release();
        p_ = p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const T* p) const { return p_ == p; }
    bool operator!=(const T* p) const { return p_ != p; }

private:
    T* p_ = nullptr;
};

}  // namespace plat
