#pragma once
// Course pieces and coins kept for reuse: the run lays and clears them
// without end, and a frame that lays a segment or a coin field should make
// no new node. A node handed out again is put back to how it looked when it
// was made (shown, opaque, its loop restarted on the first frame); the maker
// then sets every other property as it would on a new one, so the scene
// cannot tell them apart.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/all.h"

namespace tarvex::run {

// One free list each; a kind is one node structure and image set.
enum class PieceKind : std::uint8_t {
    Wall,
    Needle,
    NarrowHole,
    WideHole,
    Rock,
    Bullet,
    Empty,
    InvincibleItem,
    WingItem,
    NoHoleItem,
    MuchCoinItem,
    BronzeCoin,
    SilverCoin,
    GoldCoin,
};
inline constexpr std::size_t kPieceKinds = std::size_t(PieceKind::GoldCoin) + 1;

// A looping animation inside a piece: restarted from its first frame on reuse.
struct PieceLoop {
    eng::Sprite* sprite = nullptr;
    eng::RefPtr<eng::Action> action;
    eng::SpriteFrame* first = nullptr;
};

class PiecePool {
public:
    // `make(loop)` builds a new node of the kind (and fills `loop` when it
    // animates). A free node of the kind is reused first.
    template <class Make>
    eng::Sprite* take(PieceKind kind, Make&& make) {
        std::vector<std::uint32_t>& free = free_[std::size_t(kind)];
        if (!free.empty()) {
            const std::uint32_t i = free.back();
            free.pop_back();
            return reuse(entries_[i]);
        }
        PieceLoop loop;
        eng::Sprite* node = make(loop);
        adopt(kind, node, std::move(loop));
        return node;
    }
    // Makes `count` free nodes of the kind beforehand, so that the run's
    // frames find them; a frame that needs more still gets them.
    template <class Make>
    void reserve(PieceKind kind, std::size_t count, Make&& make) {
        std::vector<std::uint32_t>& free = free_[std::size_t(kind)];
        free.reserve(free.size() + count);
        while (free.size() < count) {
            PieceLoop loop;
            eng::Sprite* node = make(loop);
            adopt(kind, node, std::move(loop));
            giveBack(node);
        }
    }
    // Puts every free node on `parent` at once, its loop running, and takes
    // them all back: the parent's children and the running actions then
    // have room for the whole pool, and laying never grows them.
    void rehearse(eng::Node* parent);
    // Takes the node off the scene (stopping its loop) and frees it for the
    // next take. A node the pool did not make is only taken off the scene.
    void giveBack(eng::Sprite* node);
    // Nodes made so far, free or in use (for tests and the bench).
    std::size_t size() const { return entries_.size(); }
    std::size_t freeCount(PieceKind kind) const { return free_[std::size_t(kind)].size(); }

private:
    struct Entry {
        eng::RefPtr<eng::Sprite> node;
        PieceLoop loop;
        PieceKind kind;
        bool free = false;
    };
    void adopt(PieceKind kind, eng::Sprite* node, PieceLoop loop);
    eng::Sprite* reuse(Entry& entry);

    std::vector<Entry> entries_;
    std::unordered_map<const eng::Node*, std::uint32_t> index_;
    std::array<std::vector<std::uint32_t>, kPieceKinds> free_;
};

}  // namespace tarvex::run
