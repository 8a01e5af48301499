#include "engine/director.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "engine/actions.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/view.h"
#include "sprite_draw.h"

namespace eng {
namespace {

// Summed frame times land a hair under round values (18 × 1/60 s vs 0.3 s);
// this keeps a fade's end on the frame one would expect.
constexpr double kTimeSlack = 1e-6;

struct DrawState {
    Affine world;
    std::uint8_t opacity;
    Color3B color;
    bool cascadeOpacity;
    bool cascadeColor;
};

std::uint8_t mul255(unsigned a, unsigned b) {
    return static_cast<std::uint8_t>(a * b / 255u);
}

Rect worldBounds(const Affine& world, Size size) {
    const Vec2 c[4] = {world.apply({0.f, 0.f}), world.apply({size.width, 0.f}),
                       world.apply({size.width, size.height}), world.apply({0.f, size.height})};
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vec2& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Siblings ahead: a z-sorted layer visits the heap out of order, which the
// hardware prefetcher cannot follow. As far as for lines from beyond L2
// (a layer of 10,000 sprites), which 8 ahead did not hide.
constexpr std::size_t kPrefetchAhead = 16;
// What the walk reads of a plain sprite, in bytes from the object's start
// (which is line-aligned): the node's look on to the sprite's flips, two
// whole lines.
constexpr std::size_t kSpriteHotBegin = 64, kSpriteHotEnd = 192;
constexpr std::size_t kCacheLine = Node::kCacheLine;
constexpr float kCullMargin = 4.f;  // design units, more than a pixel at any scale

// A node's own opacity and colour, each times its parent's when the parent
// cascades it.
Color4B cascaded(Color4B own, bool cascadeOpacity, std::uint8_t parentOpacity, bool cascadeColor,
                 Color3B parentColor) {
    const std::uint8_t a = cascadeOpacity ? mul255(own.a, parentOpacity) : own.a;
    if (!cascadeColor) return Color4B(own.r, own.g, own.b, a);
    return Color4B(mul255(own.r, parentColor.r), mul255(own.g, parentColor.g),
                   mul255(own.b, parentColor.b), a);
}

// Two and four floats in one register (the compilers' generic vectors, which
// each target lowers to its own instructions).
using Lanes2 = float __attribute__((vector_size(8)));
using Lanes4 = float __attribute__((vector_size(16)));
static_assert(offsetof(Affine, a) == 0 && offsetof(Affine, d) == 3 * sizeof(float) &&
              offsetof(Affine, tx) == 4 * sizeof(float) && sizeof(Affine) == 6 * sizeof(float));

// Inlined into both visits: it runs for every node of every frame.
[[gnu::always_inline]] inline DrawState stateOf(const Node* node, const DrawState& parent) {
    DrawState s;
    // composeAxisAligned(), lane by lane, stored as two whole registers: a
    // draw() reads the transform in pairs of floats, which a store of each
    // float on its own could not hand on to the load (a stall a node).
    const Affine& p = parent.world;
    const Affine local = node->nodeToParentTransform();
    const Lanes4 scale = Lanes4{p.a, 0.f, 0.f, p.d} * Lanes4{local.a, 0.f, 0.f, local.d};
    const Lanes2 move = Lanes2{p.a, p.d} * Lanes2{local.tx, local.ty} + Lanes2{p.tx, p.ty};
    std::memcpy(static_cast<void*>(&s.world), &scale, sizeof scale);
    std::memcpy(reinterpret_cast<char*>(&s.world) + offsetof(Affine, tx), &move, sizeof move);
    const Color4B look = cascaded(node->ownVertexColor(), parent.cascadeOpacity, parent.opacity,
                                  parent.cascadeColor, parent.color);
    s.opacity = look.a;
    s.color = Color3B(look.r, look.g, look.b);
    s.cascadeOpacity = node->isCascadeOpacityEnabled();
    s.cascadeColor = node->isCascadeColorEnabled();
    return s;
}

void visitShown(const Node* node, const DrawState& parent, DrawList& list);

// A child that is not a plain leaf sprite, known to be visible. Most have no
// children: those are drawn here, in the parent's loop, without a call of
// their own.
inline void visitChild(const Node* node, const DrawState& parent, DrawList& list) {
    if (node->getChildrenCount() != 0) {
        visitShown(node, parent, list);
        return;
    }
    // A node of a kind that draws nothing (a scene's camera) adds nothing.
    const bool clip = node->clipsChildren();
    if (node->drawsNothing() && !clip) return;
    const DrawState s = stateOf(node, parent);
    if (clip) list.pushClip(worldBounds(s.world, node->getContentSize()), node);
    node->draw(list, s.world, s.opacity, s.color);
    if (clip) list.popClip(node);
}

// Nodes live wherever the heap put them: fetching a sibling ahead hides
// most of the cache misses of a wide layer.
[[gnu::always_inline]] inline void fetchAhead(const Node* const* children, std::size_t i,
                                              std::size_t count) {
    if (i + kPrefetchAhead < count) {
        const char* ahead = reinterpret_cast<const char*>(children[i + kPrefetchAhead]);
        for (std::size_t at = kSpriteHotBegin; at < kSpriteHotEnd; at += kCacheLine)
            __builtin_prefetch(ahead + at);
    }
}

bool isPlainSpriteLeaf(const Node* node) {
    return node->drawsAsPlainSprite() && node->getChildrenCount() == 0 && !node->clipsChildren();
}

// The commonest stretch of a busy layer: children that are sprites of the
// plain kind with no children of their own, drawn in one loop that calls
// nothing. Draws from `i` on until a child is not one, or `end`; returns
// where it stopped. The parent's state is copied in, so that the quads'
// stores cannot be taken to overwrite it. A plain sprite with children
// passes itself as `lead`: its own quad (drawn with the parent's state,
// which is its own) opens the run its children continue.
template <bool Cascades>
std::size_t drawSpriteRun(const Node* const* children, std::size_t i, std::size_t end,
                          std::size_t count, const DrawState& parent, DrawList& list,
                          const Sprite* lead) {
    const float pa = parent.world.a, pd = parent.world.d;
    const float ptx = parent.world.tx, pty = parent.world.ty;
    const std::uint8_t po = parent.opacity;
    const Color3B pc = parent.color;
    const bool cascadeOpacity = parent.cascadeOpacity, cascadeColor = parent.cascadeColor;
    DrawList::RectRun run(list, end - i + (lead ? 1 : 0));
    if (lead) lead->drawInto(run, pa, pd, ptx, pty, Color4B(pc, po));
    for (; i < end; ++i) {
        const Node* node = children[i];
        if (!isPlainSpriteLeaf(node)) break;
        fetchAhead(children, i, count);
        if (!node->isVisible()) continue;
        // stateOf()'s arithmetic, on scalars.
        const Affine local = node->nodeToParentTransform();
        const float a = pa * local.a, d = pd * local.d;
        const float tx = pa * local.tx + ptx, ty = pd * local.ty + pty;
        const Color4B own = node->ownVertexColor();
        const Color4B color = Cascades ? cascaded(own, cascadeOpacity, po, cascadeColor, pc) : own;
        static_cast<const Sprite*>(node)->drawInto(run, a, d, tx, ty, color);
    }
    run.finish();
    return i;
}

// A run under a parent that cascades its opacity or colour (a fading layer,
// seldom on screen): its own function, so that the common loop's stays as
// compact as one loop.
[[gnu::noinline]] std::size_t drawCascadedSprites(const Node* const* children, std::size_t i,
                                                  std::size_t end, std::size_t count,
                                                  const DrawState& parent, DrawList& list,
                                                  const Sprite* lead) {
    return drawSpriteRun<true>(children, i, end, count, parent, list, lead);
}

// The run's loop compiled on its own: inlined into the walk below, it shares
// the registers of the walk's other paths and keeps its state on the stack.
// A parent that cascades nothing (nearly every one) leaves each sprite's own
// colour, which asks nothing of the parent's flags in the loop.
[[gnu::noinline]] std::size_t drawSprites(const Node* const* children, std::size_t i,
                                          std::size_t end, std::size_t count,
                                          const DrawState& parent, DrawList& list,
                                          const Sprite* lead = nullptr) {
    if (parent.cascadeOpacity || parent.cascadeColor) [[unlikely]]
        return drawCascadedSprites(children, i, end, count, parent, list, lead);
    return drawSpriteRun<false>(children, i, end, count, parent, list, lead);
}

// Children [i, end) in order.
void visitChildren(const Node* const* children, std::size_t i, std::size_t end, std::size_t count,
                   const DrawState& s, DrawList& list) {
    while (i < end) {
        const Node* node = children[i];
        // A hidden node draws nothing, nor do its children: passed over
        // before any call, and without opening a run of sprites for it.
        if (!node->isVisible()) {
            fetchAhead(children, i, count);
            ++i;
            continue;
        }
        if (isPlainSpriteLeaf(node)) {
            i = drawSprites(children, i, end, count, s, list);
            continue;
        }
        fetchAhead(children, i, count);
        ++i;
        visitChild(node, s, list);
    }
}

// Where the children at or above zero begin: sorted by z, so found once, and
// at once for a node with no child below zero (most nodes).
std::size_t firstNotBelow(const std::vector<Node*>& children) {
    if (children.empty() || children.front()->getLocalZOrder() >= 0) return 0;
    return std::size_t(
        std::partition_point(children.begin(), children.end(),
                             [](const Node* child) { return child->getLocalZOrder() < 0; }) -
        children.begin());
}

// Depth-first in drawing order: children below zero, the node, the rest. The
// node is visible.
void visitShown(const Node* node, const DrawState& parent, DrawList& list) {
    const DrawState s = stateOf(node, parent);
    const bool clip = node->clipsChildren();
    if (clip) list.pushClip(worldBounds(s.world, node->getContentSize()), node);
    const auto& children = node->getChildren();
    const std::size_t count = children.size();
    if (node->drawsNothing()) {
        // Nothing of its own between the children below zero and the rest:
        // all of them in order, without finding where zero falls.
        visitChildren(children.data(), 0, count, count, s, list);
        if (clip) list.popClip(node);
        return;
    }
    const std::size_t below = firstNotBelow(children);
    if (below != 0) visitChildren(children.data(), 0, below, count, s, list);
    std::size_t next = below;
    if (node->drawsAsPlainSprite()) {
        // A sprite with children: its quad as the leaf loop writes one,
        // without the call through the vtable, in one run with the leaf
        // sprites that follow it.
        next = drawSprites(children.data(), below, count, count, s, list,
                           static_cast<const Sprite*>(node));
    } else {
        node->draw(list, s.world, s.opacity, s.color);
    }
    if (next != count) visitChildren(children.data(), next, count, count, s, list);
    if (clip) list.popClip(node);
}

void visit(const Node* node, const DrawState& parent, DrawList& list) {
    if (node->isVisible()) visitShown(node, parent, list);
}

}  // namespace

// Quads a busy screen draws, with room to spare, so that a frame which draws a
// few more than the last (a HUD counter gaining a digit) does not grow the list.
constexpr std::size_t kDrawListQuads = 2048;

Director::Director() : scheduler_(new Scheduler), actions_(new ActionManager) {
    drawList_.reserve(kDrawListQuads);
}

Director::~Director() {
    end();
    if (view_) view_->release();
    delete actions_;
    delete scheduler_;
}

void Director::setView(View* view) {
    if (view) view->retain();
    if (view_) view_->release();
    view_ = view;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2();
}

// ---- scenes --------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    assert(scene && "runWithScene(nullptr)");
    assert(!running_ && !pending_ && "runWithScene: a scene is already running; use replaceScene");
    replaceScene(scene, 0.f);
}

void Director::replaceScene(Scene* scene, float seconds, Color3B via) {
    assert(scene && "replaceScene(nullptr)");
    if (!scene) return;
    scene->retain();
    if (pending_) pending_->release();
    pending_ = scene;
    pendingFade_ = std::max(0.f, seconds);
    pendingVia_ = via;
}

float Director::transitionProgress() const {
    if (!transition_.active || transition_.duration <= 0.f) return 0.f;
    return static_cast<float>(std::min(1.0, transition_.elapsed / double(transition_.duration)));
}

void Director::exitAndRelease(Scene* scene) {
    if (!scene) return;
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    scene->cleanup();
    scene->release();
}

void Director::applyPendingScene() {
    assert(pending_ && "step() calls this only with a scene pending");
    Scene* next = std::exchange(pending_, nullptr);
    if (transition_.active) {
        // A newer target during a fade takes the place of the incoming scene;
        // the fade keeps its timing.
        exitAndRelease(running_);
        running_ = next;
        running_->onEnter();
        return;
    }
    if (pendingFade_ > 0.f && running_) {
        transition_ = Transition{};
        transition_.active = true;
        transition_.outgoing = running_;
        transition_.duration = pendingFade_;
        transition_.via = pendingVia_;
        running_->onExitTransitionDidStart();
        running_ = next;
        // The incoming scene runs (actions, schedules) from the first frame
        // of the fade, though it is only drawn from the second half on.
        running_->onEnter();
        return;
    }
    exitAndRelease(running_);
    running_ = next;
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::advanceTransition(float dt) {
    assert(transition_.active && "step() calls this only during a fade");
    transition_.elapsed += double(dt);
    const double duration = double(transition_.duration);
    if (!transition_.swapped && transition_.elapsed + kTimeSlack >= duration * 0.5)
        transition_.swapped = true;
    if (transition_.elapsed + kTimeSlack < duration) return;
    Scene* outgoing = transition_.outgoing;
    transition_ = Transition{};
    if (outgoing->isRunning()) outgoing->onExit();
    outgoing->cleanup();
    outgoing->release();
    if (running_) running_->onEnterTransitionDidFinish();
}

// ---- loop ----------------------------------------------------------------------

void Director::step(float dt) {
    if (!animating_) return;
    if (beforeInput_) beforeInput_();
    // Most frames bring no input, no fade and no new scene: those tests are
    // made here rather than behind a call each.
    if (!queue_.empty()) dispatchInput();
    actions_->tick(dt);
    scheduler_->tick(dt);
    if (transition_.active) advanceTransition(dt);
    if (pending_) applyPendingScene();
    buildDrawList();
    ReleasePool::current().drain();
    ++frames_;
}

void Director::dispatchInput() {
    assert(!queue_.empty() && "step() calls this only with input queued");
    if (transition_.active) {
        // Scenes in a fade take no input; what arrives meanwhile is dropped.
        queue_.clear();
        return;
    }
    // Touches first, then keys, each in arrival order. Events queued by the
    // callbacks themselves wait for the next frame.
    const std::size_t n = queue_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const InputEvent e = queue_[i];
        switch (e.kind) {
            case InputEvent::Kind::Down:
                input_.touchBegan(e.id, e.pos);
                break;
            case InputEvent::Kind::Move:
                input_.touchMoved(e.id, e.pos);
                break;
            case InputEvent::Kind::Up:
                input_.touchEnded(e.id, e.pos);
                break;
            case InputEvent::Kind::Cancel:
                input_.touchCancelled(e.id, e.pos);
                break;
            case InputEvent::Kind::KeyDown:
            case InputEvent::Kind::KeyUp:
                break;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const InputEvent e = queue_[i];
        if (e.kind == InputEvent::Kind::KeyDown) input_.keyPressed(e.key);
        if (e.kind == InputEvent::Kind::KeyUp) input_.keyReleased(e.key);
    }
    queue_.erase(queue_.begin(), queue_.begin() + std::ptrdiff_t(n));
}

void Director::buildDrawList() {
    drawList_.clear();
    // What lies wholly outside the visible area is not drawn. The margin
    // keeps a quad whose edge is within a pixel of the area's border, where
    // the renderer's pixel-aligned letterbox may still show it.
    if (view_) {
        const Vec2 o = view_->getVisibleOrigin();
        const Size v = view_->getVisibleSize();
        drawList_.setCullRect(Rect(o.x - kCullMargin, o.y - kCullMargin, v.width + 2 * kCullMargin,
                                   v.height + 2 * kCullMargin));
    } else {
        drawList_.clearCullRect();
    }
    const bool firstHalf = transition_.active && !transition_.swapped;
    const Scene* shown = firstHalf ? transition_.outgoing : running_;
    const DrawState root{Affine{}, 255, Color3B(255, 255, 255), false, false};
    if (shown) visit(shown, root, drawList_);
    if (!transition_.active) return;

    // The fade covers the visible area: opaque at the midpoint, clear at
    // both ends.
    const double p = std::clamp(transition_.elapsed / double(transition_.duration), 0.0, 1.0);
    const double cover = p < 0.5 ? p * 2.0 : (1.0 - p) * 2.0;
    const auto alpha = static_cast<std::uint8_t>(std::clamp(cover, 0.0, 1.0) * 255.0 + 0.5);
    const Vec2 o = getVisibleOrigin();
    const Size s = getVisibleSize();
    const Vec2 corners[4] = {
        o, {o.x + s.width, o.y}, {o.x + s.width, o.y + s.height}, {o.x, o.y + s.height}};
    drawList_.addSolidQuad(corners, Color4B(transition_.via, alpha), nullptr);
}

void Director::end() {
    if (pending_) std::exchange(pending_, nullptr)->release();
    if (transition_.active) {
        Scene* outgoing = transition_.outgoing;
        transition_ = Transition{};
        exitAndRelease(outgoing);
    }
    exitAndRelease(std::exchange(running_, nullptr));
    queue_.clear();
    drawList_.clear();
}

// ---- raw input ------------------------------------------------------------------

namespace {

Vec2 toDesign(const View* view, Vec2 pixel) {
    return view ? view->pixelsToDesign(pixel) : pixel;
}

}  // namespace

void Director::touchDownPixels(int id, Vec2 pixel) {
    touchDown(id, toDesign(view_, pixel));
}
void Director::touchMovePixels(int id, Vec2 pixel) {
    touchMove(id, toDesign(view_, pixel));
}
void Director::touchUpPixels(int id, Vec2 pixel) {
    touchUp(id, toDesign(view_, pixel));
}
void Director::touchCancelPixels(int id, Vec2 pixel) {
    touchCancel(id, toDesign(view_, pixel));
}

void Director::touchDown(int id, Vec2 design) {
    queue_.push_back({InputEvent::Kind::Down, id, design, KeyCode::None});
}
void Director::touchMove(int id, Vec2 design) {
    queue_.push_back({InputEvent::Kind::Move, id, design, KeyCode::None});
}
void Director::touchUp(int id, Vec2 design) {
    queue_.push_back({InputEvent::Kind::Up, id, design, KeyCode::None});
}
void Director::touchCancel(int id, Vec2 design) {
    queue_.push_back({InputEvent::Kind::Cancel, id, design, KeyCode::None});
}
void Director::keyDown(KeyCode key) {
    queue_.push_back({InputEvent::Kind::KeyDown, 0, {}, key});
}
void Director::keyUp(KeyCode key) {
    queue_.push_back({InputEvent::Kind::KeyUp, 0, {}, key});
}

}  // namespace eng
