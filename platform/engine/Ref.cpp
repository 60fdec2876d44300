#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

namespace plat {

Ref::~Ref() = default;

void Ref::destroy() { delete this; }

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->add(this);
    return this;
}

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

void AutoreleasePool::clear() {
    // Releasing may free objects that autorelease others in their destructor.
    std::vector<Ref*> batch;
    while (!objects_.empty()) {
        batch.clear();
        batch.swap(objects_);
        for (Ref* r : batch) r->release();
    }
    // The next frame's objects go where this frame's were.
    if (batch.capacity() > objects_.capacity()) {
        batch.clear();
        objects_.swap(batch);
    }
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(objects_.begin(), objects_.end(), r) != objects_.end();
}

}  // namespace plat
