#pragma once
// Hit testing shared by the touch widgets.
#include "engine/node.h"

namespace eng {

// The node and every ancestor are visible.
inline bool visibleInTree(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// The world point lies in the node's own rectangle (0, 0, content size).
inline bool hitsNode(const Node* node, Vec2 world) {
    const Size& s = node->getContentSize();
    return Rect(0, 0, s.width, s.height).contains(node->convertToNodeSpace(world));
}

// The world point is inside every clipping ancestor, so parts scrolled out
// of a scroll view cannot be touched.
inline bool insideClippers(const Node* node, Vec2 world) {
    for (const Node* p = node->getParent(); p; p = p->getParent())
        if (p->clipsChildren() && !hitsNode(p, world)) return false;
    return true;
}

}  // namespace eng
