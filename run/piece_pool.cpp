#include "run/piece_pool.h"

namespace tarvex::run {
namespace {

// What the run changes on a laid piece and its children besides what the
// makers set: visibility (cleared, picked up) and opacity (shading, blinks).
void showAsNew(eng::Node* node) {
    node->setVisible(true);
    node->setOpacity(255);
    for (eng::Node* child : node->getChildren()) showAsNew(child);
}

}  // namespace

void PiecePool::adopt(PieceKind kind, eng::Sprite* node, PieceLoop loop) {
    index_.emplace(node, std::uint32_t(entries_.size()));
    entries_.push_back({eng::RefPtr<eng::Sprite>(node), std::move(loop), kind, false});
    free_[std::size_t(kind)].reserve(entries_.size());
}

eng::Sprite* PiecePool::reuse(Entry& entry) {
    entry.free = false;
    eng::Sprite* node = entry.node.get();
    showAsNew(node);
    if (const PieceLoop& loop = entry.loop; loop.sprite && loop.action) {
        loop.sprite->setSpriteFrame(loop.first);
        loop.sprite->runAction(loop.action.get());
    }
    return node;
}

void PiecePool::rehearse(eng::Node* parent) {
    std::vector<eng::Sprite*> shown;
    shown.reserve(entries_.size());
    for (std::vector<std::uint32_t>& free : free_) {
        for (const std::uint32_t i : free) {
            eng::Sprite* node = reuse(entries_[i]);
            parent->addChild(node);
            shown.push_back(node);
        }
        free.clear();
    }
    for (eng::Sprite* node : shown) giveBack(node);
}

void PiecePool::giveBack(eng::Sprite* node) {
    if (node->getParent()) {
        node->removeFromParentAndCleanup(true);
    } else {
        node->cleanup();
    }
    // Whoever still holds it sees it gone.
    node->setVisible(false);
    const auto it = index_.find(node);
    if (it == index_.end()) return;
    Entry& entry = entries_[it->second];
    if (entry.free) return;
    entry.free = true;
    free_[std::size_t(entry.kind)].push_back(it->second);
}

}  // namespace tarvex::run
