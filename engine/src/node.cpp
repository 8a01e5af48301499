/*
 * Holds the scene tree: each node keeps a reference on its children, sorted by z and then by
 * arrival, and computes transforms, opacity and colour by walking up its parents. Entering,
 * leaving and cleanup pass down from a node to its children. Actions, timers and input listeners
 * live in services reached through the Director, and per-node flags record which of them a node
 * has used, so the others are not called for it.
 */
#include "engine/node.h"

#include <algorithm>

#include "engine/actions.h"
#include "engine/director.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/scheduler.h"

namespace eng {
namespace {

// One counter serves all trees: adding, removing or reordering a child anywhere raises it, while
// the transform setters below leave it alone.
std::uint64_t gGraphVersion = 0;
std::uint64_t gArrivalCounter = 0;

// Per-frame update() shares the key space of schedule(); the leading control
// character keeps it apart from any key the game picks.
const std::string kUpdateKey = "\x01update";

}  // namespace

Node::Node() = default;

Node* Node::create() {
    auto* node = new Node();
    node->init();
    node->autorelease();
    return node;
}

// Children may outlive this node if someone else holds them, so their parent pointer is cleared
// before the release. No exit hooks run from here.
Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // A node can be destroyed after the Director, so this asks for it without assuming it exists.
    // The services must forget this node before its memory goes.
    if (Director* director = Director::getIfAlive()) {
        if (usedActions_) director->actions().removeAllFromTarget(this);
        if (usedScheduler_) director->scheduler().unscheduleAll(this);
        if (usedInput_) director->input().removeListenersForNode(this);
    }
}

std::uint64_t Node::graphVersion() {
    return gGraphVersion;
}

void Node::markDirty() {
    ++gGraphVersion;
}

// ---- transform ---------------------------------------------------------------

void Node::setAnchorPoint(Vec2 a) {
    anchor_ = a;
}

void Node::setContentSize(Size s) {
    contentSize_ = s;
}

void Node::setScaleX(float s) {
    scaleX_ = s;
}

void Node::setScaleY(float s) {
    scaleY_ = s;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor multiplies on the left, so a point passes through the node's own transform
    // first and the root's last. With plain offsets of (10, 0) in a parent at (100, 50), the
    // origin lands at (110, 50). Nothing is cached, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return nodeToWorldTransform().inverse().apply(worldPoint);
}

// The result is measured from the anchor point instead of the bottom left corner: a 100 by 40 node
// anchored at its centre subtracts (50, 20).
Vec2 Node::convertToNodeSpaceAR(Vec2 worldPoint) const {
    const Size& size = getContentSize();
    return convertToNodeSpace(worldPoint) - Vec2(anchor_.x * size.width, anchor_.y * size.height);
}

Rect Node::getBoundingBox() const {
    const Size& size = getContentSize();
    const Affine t = nodeToParentTransform();
    // All four corners are needed because rotation can make any of them the extreme one. A 100 by
    // 40 node turned by 90 degrees has a 40 by 100 box, given in the parent's space.
    const Vec2 corners[4] = {t.apply({0.f, 0.f}), t.apply({size.width, 0.f}),
                             t.apply({size.width, size.height}), t.apply({0.f, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// ---- look ----------------------------------------------------------------------

void Node::setOpacity(std::uint8_t o) {
    look_.a = o;
}

std::uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_) return look_.a;
    // The division rounds down: 128 under a parent shown at 128 gives 16384 / 255, so 64. The
    // climb ends at the first parent that does not cascade, whose own ancestors then have no
    // effect here.
    return static_cast<std::uint8_t>(unsigned(look_.a) * parent_->getDisplayedOpacity() / 255u);
}

Color3B Node::getDisplayedColor() const {
    const Color3B own = getColor();
    if (!parent_ || !parent_->cascadeColor_) return own;
    const Color3B p = parent_->getDisplayedColor();
    return {static_cast<std::uint8_t>(unsigned(own.r) * p.r / 255u),
            static_cast<std::uint8_t>(unsigned(own.g) * p.g / 255u),
            static_cast<std::uint8_t>(unsigned(own.b) * p.b / 255u)};
}

// ---- hierarchy -------------------------------------------------------------------

void Node::setName(std::string n) {
    // Renaming copies into the string the node has, so renaming every frame
    // allocates nothing once the node has held a name that long.
    if (name_)
        name_->assign(n);
    else if (!n.empty())
        name_ = std::make_unique<std::string>(std::move(n));
}

void Node::addChild(Node* child) {
    // Keeps the z the child already has, for instance one set before it had a parent. Null goes on
    // to the overload that rejects it.
    addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    assert(child && "addChild(nullptr)");
    assert(!child->parent_ && "addChild: the node already has a parent; remove it first");
    assert(child != this && "addChild: a node cannot be its own child");
    // Where asserts are compiled out, a bad call changes no list and takes no reference.
    if (!child || child->parent_ || child == this) return;
    child->retain();
    insertChild(child, localZOrder);
    child->parent_ = this;
    markDirty();
    // The hooks come last so that they find the child linked both ways. Under a parent that is not
    // running, they wait until the parent enters.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->localZ_ = z;
    // setLocalZOrder comes through here too, so a node whose z changes counts as the newest among
    // its new equals. With z values 0, 1, 1, 3, another 1 goes in at index 3.
    child->orderOfArrival_ = ++gArrivalCounter;
    // The newcomer has the latest arrival, so it goes after every equal z.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const Node* n) { return zz < n->localZ_; });
    children_.insert(at, child);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) detachChild(child, cleanup);
}

// The parent's reference may be the last one, so this node can be gone when the call returns. A
// caller that still needs it must hold its own reference.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Exit hooks and cleanup run while the child is still in the tree, so they can reach its parent
// and scene. The release comes last because it may destroy the child.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, scheduled callbacks stay registered but paused, and resume if the child
    // enters again.
    if (cleanup) child->cleanup();
    // onExit hooks may already have moved the child.
    auto it = std::find(children_.begin(), children_.end(), child);
    // Whoever took the child out has dropped this parent's reference already, so a second release
    // would be one too many.
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    markDirty();
    child->release();
}

// Taking the last child avoids shifting the rest, and testing the list anew each round also
// catches children that hooks add or remove.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), cleanup);
}

void Node::setLocalZOrder(int z) {
    if (!parent_) {
        localZ_ = z;
        return;
    }
    // An unchanged z returns early, so the node keeps its place among equals.
    if (z == localZ_) return;
    auto& siblings = parent_->children_;
    // The list must stay sorted for insertChild's search, so the node is taken out and put back.
    // The parent's reference carries over, and no enter or exit hook runs.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_->insertChild(this, z);
    markDirty();
}

// Looks at direct children only. If several share the tag, the one with the lowest z wins, then
// the earliest to arrive.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->getName() == name) return child;
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    // Gives null when the topmost node is not a Scene, as in a branch that has not been attached
    // to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// ---- lifecycle ---------------------------------------------------------------------
// Children are walked by index: a hook may add or remove siblings.

void Node::onEnter() {
    // Set before the children are walked: a child that a hook adds to this node now enters at once
    // inside addChild, and the running_ test below keeps it from entering twice.
    running_ = true;
    if (usedScheduler_) Director::get().scheduler().resumeTarget(this);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i];
        if (!child->running_) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added to this node during the walk does not enter.
    running_ = false;
    if (usedScheduler_) Director::get().scheduler().pauseTarget(this);
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i];
        if (child->running_) child->onExit();
    }
}

// Clears actions, timers and listeners for the whole branch but leaves it connected; detaching is
// up to the caller.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (usedInput_) Director::get().input().removeListenersForNode(this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// ---- actions -------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    assert(action && "runAction(nullptr)");
    if (!action) return nullptr;
    // The flag stays set even after the action ends, so it means that the manager may know this
    // node, not that something is running.
    usedActions_ = true;
    Director::get().actions().add(action, this);
    return action;
}

void Node::stopAllActions() {
    if (usedActions_) Director::get().actions().removeAllFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (usedActions_ && action) Director::get().actions().remove(action);
}

void Node::stopActionByTag(int tag) {
    if (usedActions_) Director::get().actions().removeByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return usedActions_ ? Director::get().actions().getByTag(tag, this) : nullptr;
}

std::size_t Node::getNumberOfRunningActions() const {
    return usedActions_ ? Director::get().actions().countForTarget(this) : 0;
}

// ---- scheduling ------------------------------------------------------------------------

void Node::schedule(ScheduleFn fn, const std::string& key, float interval) {
    usedScheduler_ = true;
    // A node that is not running registers its callback paused, and onEnter resumes it.
    Director::get().scheduler().schedule(this, key, std::move(fn), interval, !running_);
}

void Node::unschedule(const std::string& key) {
    if (usedScheduler_) Director::get().scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return usedScheduler_ && Director::get().scheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (usedScheduler_) Director::get().scheduler().unscheduleAll(this);
}

void Node::scheduleUpdate() {
    // The callback holds a plain pointer and does not keep the node alive. The destructor's
    // unscheduleAll is what stops it from being called on a destroyed node.
    schedule([this](float dt) { update(dt); }, kUpdateKey, 0.f);
}

void Node::unscheduleUpdate() {
    unschedule(kUpdateKey);
}

}  // namespace eng
