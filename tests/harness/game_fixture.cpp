/*
 * Turns half a node's content size, a node-space point, into the world point tapNode() taps.
 */
#include "harness/game_fixture.h"

namespace tarvex::test {

eng::Vec2 GameTest::worldCentre(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

}  // namespace tarvex::test
