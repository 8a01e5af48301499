#pragma once
// Intrusive reference counting shared by every engine object.
//
// Ownership rules (the game relies on them):
//  - Factories (`T::create(...)`) return an object with one reference that is
//    already handed to the frame's release pool: it dies at the end of the
//    current frame unless something retains it first (adding it to a parent
//    does).
//  - A parent retains its children; removing a child releases it.
//  - `retain()` / `release()` let game code keep objects across frames.
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() {
        assert(refs_ > 0 && "retain() on an object that was already destroyed");
        ++refs_;
    }
    // Destroys the object when the last reference goes.
    void release();
    // Hands one reference to the current release pool, dropped at end of frame.
    Ref* autorelease();
    std::uint32_t referenceCount() const { return refs_; }

private:
    std::uint32_t refs_ = 1;
};

// The pool that `autorelease()` feeds. The director drains it at the end of
// every frame; tests and tools that run no frames may drain it by hand.
class ReleasePool {
public:
    ReleasePool();
    static ReleasePool& current() {
        static ReleasePool pool;
        return pool;
    }
    void add(Ref* object) { objects_.push_back(object); }
    // Most frames autorelease nothing: those pay one test, not a call.
    void drain() {
        if (!objects_.empty()) drainObjects();
    }
    std::size_t size() const { return objects_.size(); }
    bool contains(const Ref* object) const;

private:
    void drainObjects();

    std::vector<Ref*> objects_;
};

// Owning smart pointer for engine objects held by C++ code outside the
// scene graph (tests, caches, the desktop host).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    explicit RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~RefPtr() {
        if (p_) p_->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

private:
    T* p_ = nullptr;
};

}  // namespace eng
