#pragma once
// A test case with a headless engine and a recording host, and the look-ups
// the tests of the game's scenes share.
#include <gtest/gtest.h>

#include "app/engine_thread_queue.h"
#include "engine/all.h"
#include "harness/harness.h"
#include "harness/recording_host.h"

namespace tarvex::test {

using Harness = tvx::test::Harness;

class GameTest : public ::testing::Test {
protected:
    explicit GameTest(eng::Size frame = eng::Size(1080, 1920),
                      eng::Size design = eng::Size(640, 1136))
        : GameTest(harnessOptions(frame, design)) {}
    explicit GameTest(const tvx::test::HarnessOptions& options) : h(options) {
        // As the shell does at launch; work posted for an earlier test's
        // screens is not this one's.
        EngineThreadQueue::get().discard();
        EngineThreadQueue::get().attach(h.director());
    }
    static tvx::test::HarnessOptions harnessOptions(eng::Size frame, eng::Size design) {
        tvx::test::HarnessOptions options;
        options.frame = frame;
        options.design = design;
        return options;
    }

    // The running scene's first child of this type (the scene's layer).
    template <class T>
    T* layer() const {
        if (!h.scene()) return nullptr;
        for (eng::Node* child : h.scene()->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    // The centre of a node, in world coordinates.
    static eng::Vec2 worldCentre(const eng::Node* node);
    void tapNode(const eng::Node* node) { h.tap(worldCentre(node)); }

    RecordingHost host;  // before the harness: the engine's end may still call the host
    Harness h;
};

}  // namespace tarvex::test
