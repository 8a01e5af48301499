#pragma once
// The scene-graph node: transform, look, hierarchy, actions and scheduling.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

class Action;
class DrawList;
class Scene;

// Callback of a scheduled function: receives the time since its last call
// (the frame time for per-frame callbacks, the interval for interval ones).
using ScheduleFn = std::function<void(float dt)>;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    ~Node() override;

    // ---- kind, for dumps and tests --------------------------------------
    // The engine kind ("Node", "Sprite", "Label", ...). Game classes may
    // override className() to report their own name.
    virtual const char* kind() const { return "Node"; }
    virtual std::string className() const { return kind(); }

    // ---- transform ---------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    // Fractions of the content size; (0,0) is the bottom-left corner. The
    // anchor is where `position` sits in the parent and the centre of scaling.
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }

    virtual void setContentSize(Size s);
    const Size& getContentSize() const {
        if (contentSizeStale_) updateContentSizeIfNeeded();
        return contentSize_;
    }

    void setScale(float s) { setScaleX(s), setScaleY(s); }
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX_; }  // the x scale, like most callers expect
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Parent space <- node space (includes anchor, scale, position). Never a
    // rotation or skew (b = c = 0): the draw-list build composes and applies
    // transforms on that assumption (Affine::composeAxisAligned).
    Affine nodeToParentTransform() const {
        const Size& size = getContentSize();
        const float ax = anchor_.x * size.width;
        const float ay = anchor_.y * size.height;
        // translate(position) * scale * translate(-anchor)
        return {scaleX_, 0.f, 0.f, scaleY_, position_.x - scaleX_ * ax, position_.y - scaleY_ * ay};
    }
    // World (scene) space <- node space.
    Affine nodeToWorldTransform() const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    // Like convertToNodeSpace, but relative to the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    // The node's rectangle (0,0,content size) in its parent's space.
    Rect getBoundingBox() const;

    // ---- look ---------------------------------------------------------------
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    // Opacity 0..255. With cascading on, children are drawn with their own
    // opacity multiplied by this node's displayed opacity.
    virtual void setOpacity(std::uint8_t o);
    std::uint8_t getOpacity() const { return look_.a; }
    std::uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // Tint: multiplied with the node's own pixels. Not cascaded to children
    // unless cascading colour is turned on.
    virtual void setColor(Color3B c) { look_ = Color4B(c, look_.a); }
    Color3B getColor() const { return {look_.r, look_.g, look_.b}; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    Color3B getDisplayedColor() const;

    // ---- identity -------------------------------------------------------------
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    void setName(std::string n);
    const std::string& getName() const { return name_ ? *name_ : kNoName; }

    // ---- hierarchy --------------------------------------------------------------
    // Children are kept sorted by local z; equal z keeps insertion order.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // cleanup = true also stops the child's (and its descendants') actions,
    // scheduled functions and input listeners.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }

    Node* getParent() const { return parent_; }
    // In drawing order (ascending z, insertion order on ties).
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // The scene this node is in, or null.
    Scene* getScene() const;
    // True between onEnter and onExit: the node is part of the running scene
    // (or of a scene that is entering or leaving in a transition).
    bool isRunning() const { return running_; }

    // ---- lifecycle hooks (call the base when overriding) ------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, scheduled functions and listeners of this node and its
    // descendants.
    virtual void cleanup();

    // ---- actions ------------------------------------------------------------------
    // The node keeps the action until it is done or stopped. Returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // ---- scheduling -------------------------------------------------------------------
    // interval 0 means every frame. Scheduling a key that is already scheduled
    // only updates its interval. Callbacks run only while the node is running.
    void schedule(ScheduleFn fn, const std::string& key, float interval = 0.f);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // Member-function form: `schedule(&GameLayer::startGame)`.
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0.f) {
        T* self = static_cast<T*>(this);
        schedule([self, fn](float dt) { (self->*fn)(dt); }, memberKey(fn), interval);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unschedule(memberKey(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const {
        return isScheduled(memberKey(fn));
    }
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    // ---- drawing ---------------------------------------------------------------------
    // Appends this node's own draw commands (not its children's). `world` is
    // node space -> world space, axis-aligned as every node's transform is;
    // `opacity` and `color` are the displayed ones. This one draws nothing,
    // and notes so: the draw-list build then neither calls it again for the
    // node nor finds its place among the children (a container's, every
    // frame). An override must not call it.
    virtual void draw(DrawList& /*list*/, const Affine& /*world*/, std::uint8_t /*opacity*/,
                      Color3B /*color*/) const {
        drawsNothing_ = true;
    }
    // Whether draw() is Node's own, as a call of it has shown (false until then).
    bool drawsNothing() const { return drawsNothing_; }
    // Whether children are clipped to this node's rectangle (scroll views).
    bool clipsChildren() const { return clipsChildren_; }
    // Whether draw() is the plain Sprite's, which the draw-list build then
    // does inline (a flag rather than a type test: every node is asked).
    bool drawsAsPlainSprite() const { return plainSpriteDraw_; }
    // The own tint and opacity as one vertex colour: what the node is drawn
    // with when no parent cascades either.
    Color4B ownVertexColor() const { return look_; }

    // Monotonic per-process counter of structural changes, used by the draw
    // list and the input dispatcher to know when cached orders are stale.
    static std::uint64_t graphVersion();

protected:
    Node();
    virtual bool init() { return true; }
    template <class T>
    static std::string memberKey(void (T::*fn)(float)) {
        std::string key("m:");
        key.append(reinterpret_cast<const char*>(&fn), sizeof fn);
        return key;
    }
    void markDirty();
    // A flag rather than a virtual: the draw-list build asks every node.
    void setClipsChildren(bool on) { clipsChildren_ = on; }
    void setDrawsAsPlainSprite() { plainSpriteDraw_ = true; }

private:
    friend class Director;
    friend class InputDispatcher;
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);

public:
    // Nodes start on a cache line, so that the span a frame reads of one
    // (below) fills exactly two lines wherever the heap put it.
    static constexpr std::size_t kCacheLine = 64;  // bytes

private:
    // Cold data in the object's first line, after the vtable pointer and the
    // count; from the second line on, what a frame reads of a node, then a
    // derived class's hot fields (a sprite's), then its cold ones. The walk
    // and the action manager prefetch these spans by byte offset
    // (director.cpp's kSpriteHot*, action_manager.cpp's kPartHot* and
    // kNodeRunningAt): keep them in step when fields move (a stale one costs
    // speed, nothing else).
    int tag_ = kInvalidTag;  // fills the padding after the reference count
    Node* parent_ = nullptr;
    std::uint64_t orderOfArrival_ = 0;
    // Out of line: most nodes are never named (null until the first name).
    std::unique_ptr<std::string> name_;
    int localZ_ = 0;  // the walk finds a layer's split once, not per child
    // Set once the node has used the shared registries, so that teardown of
    // the many nodes that never did skips the lookups.
    bool usedActions_ : 1 = false;
    bool usedScheduler_ : 1 = false;
    bool usedInput_ : 1 = false;
    // What a frame reads of every node (actions, the draw-list build), from
    // byte 64: the look, the flags packed in one byte, the transform and
    // the children's bounds (bytes 64-128; the vector's capacity is its
    // last 8).
    alignas(kCacheLine) Color4B look_;  // the tint, and the own opacity in alpha
    bool visible_ : 1 = true;
    bool cascadeOpacity_ : 1 = false;
    bool cascadeColor_ : 1 = false;
    // Whether updateContentSizeIfNeeded() has work to do: a call through the
    // vtable for every node read otherwise, every frame.
    mutable bool contentSizeStale_ : 1 = false;
    bool clipsChildren_ : 1 = false;
    bool plainSpriteDraw_ : 1 = false;
    mutable bool drawsNothing_ : 1 = false;
    // Right before the position, which an action's step reads with it.
    bool running_ = false;
    Vec2 position_;
    Vec2 anchor_;
    mutable Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    std::vector<Node*> children_;
    static inline const std::string kNoName;

protected:
    // Subclasses whose content size is computed lazily (labels) override
    // this, and mark the size stale whenever the next read has to compute it.
    virtual void updateContentSizeIfNeeded() const {}
    void markContentSizeStale() const { contentSizeStale_ = true; }
    bool isContentSizeStale() const { return contentSizeStale_; }
    void clearContentSizeStale() const { contentSizeStale_ = false; }
};

}  // namespace eng
