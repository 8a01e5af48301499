#include "engine/ref.h"

#include <algorithm>

namespace eng {

Ref::~Ref() = default;

void Ref::release() {
    assert(refs_ > 0 && "release() on an object that was already destroyed");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::current().add(this);
    return this;
}

namespace {
// Objects autoreleased in one frame that the pool holds without growing:
// a frame that makes a few more than the last (a touch, a pick-up) must
// not allocate for the pool itself.
constexpr std::size_t kPoolRoom = 256;
std::vector<Ref*>& drainingObjects() {
    static std::vector<Ref*> draining = [] {
        std::vector<Ref*> v;
        v.reserve(kPoolRoom);
        return v;
    }();
    return draining;
}
}  // namespace

ReleasePool::ReleasePool() {
    objects_.reserve(kPoolRoom);
}

void ReleasePool::drainObjects() {
    // Destructors may autorelease more objects; those go into the emptied
    // vector and are handled by the next round. Swapping two vectors keeps
    // both capacities, so a steady frame allocates nothing here.
    std::vector<Ref*>& draining = drainingObjects();
    while (!objects_.empty()) {
        std::swap(objects_, draining);
        for (Ref* object : draining) object->release();
        draining.clear();
    }
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace eng
