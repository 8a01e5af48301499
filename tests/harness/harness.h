#pragma once
// A headless engine for tests: one Harness per test case.
//
//   tvx::test::Harness h;                      // 1080 × 1920 frame, 640 × 1136 design
//   h.run(MyLayer::createScene());             // runs the scene and steps one frame
//   h.tap(320, 100);                           // design units; down, step, up, step
//   h.step(60);                                // frames of 1/60 s
//   EXPECT_EQ(h.labelText(h.findPath("MyLayer/score")), "12");
//   ADD_FAILURE() << h.dumpTree();             // readable scene graph
//
// The engine is created current and destroyed with the harness. Assets come
// from the build's asset folder, the store is in memory unless a file store is
// asked for (a fresh temporary file, removed afterwards), the random source has
// a fixed seed and the wall clock a fixed time. Touch helpers queue input for
// the next frame and step the frames they say; nothing else steps implicitly.
#include <functional>
#include <string>
#include <vector>

#include "engine/all.h"

namespace tvx::test {

struct HarnessOptions {
    eng::Size frame{1080.f, 1920.f};
    eng::Size design{640.f, 1136.f};
    // Store: in memory by default; a fresh temporary file with fileStore; or
    // an explicit path (kept afterwards, for reopening tests).
    bool fileStore = false;
    std::string storePath;
    std::uint64_t seed = 1;
    long long clock = 1700000000;  // 2023-11-14, a fixed "now"
    std::string assetRoot;         // empty: the build's asset folder
};

class Harness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    Harness();
    explicit Harness(eng::Size frame, eng::Size design = eng::Size(640.f, 1136.f));
    explicit Harness(const HarnessOptions& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    eng::Engine& engine() { return *engine_; }
    eng::Director& director() { return engine_->director(); }
    eng::View& view() { return *director().getView(); }
    eng::Store& store() { return engine_->store(); }
    eng::Random& random() { return engine_->random(); }
    eng::Clock& clock() { return engine_->clock(); }
    const std::string& storeFile() const { return storeFile_; }

    // Runs the first scene (or replaces the running one at once) and steps
    // one frame, so the scene has entered and is drawn.
    void run(eng::Scene* scene);
    void step(int frames = 1);
    const eng::DrawList& drawList() const { return engine_->director().drawList(); }

    // ---- input, in design units ------------------------------------------------
    void tap(float x, float y) { tap(eng::Vec2(x, y)); }
    void tap(eng::Vec2 at);                       // press, then release: two frames
    void press(eng::Vec2 at, int touchId = 0);    // down, one frame
    void drag(eng::Vec2 to, int touchId = 0);     // move, one frame
    void release(eng::Vec2 at, int touchId = 0);  // up, one frame
    void cancel(eng::Vec2 at, int touchId = 0);   // cancel, one frame
    // Down at `from`, `frames` evenly spaced moves ending at `to` (one frame
    // each), up at `to`: frames + 2 frames in all.
    void flick(eng::Vec2 from, eng::Vec2 to, int frames);
    void back();  // Back pressed and released in one frame

    // ---- finding nodes (in the running scene unless a root is given) -------------
    eng::Scene* scene() const { return engine_->director().getRunningScene(); }
    // First node with this name, depth first in drawing order.
    eng::Node* find(const std::string& name, const eng::Node* root = nullptr) const;
    // First descendant of `parent` (the scene when null) with this tag.
    eng::Node* findByTag(const eng::Node* parent, int tag) const;
    // Child by child: "GameLayer/3/foo"; each part is a child's name or,
    // when no child has that name and the part is a number, its tag.
    eng::Node* findPath(const std::string& path, const eng::Node* root = nullptr) const;
    std::vector<eng::Node*> findAll(const std::function<bool(const eng::Node*)>& pred,
                                    const eng::Node* root = nullptr) const;

    // The text of a label ("" when the node is not a label).
    static std::string labelText(const eng::Node* node);
    const std::vector<eng::AudioCall>& audioCalls() const { return engine_->audio().calls(); }

    // One line per node, indented by depth: kind, class, name, tag, z,
    // position, size, look, and the text or image where it has one.
    static std::string dumpTree(const eng::Node* node);
    std::string dumpTree() const { return dumpTree(scene()); }

private:
    void init(const HarnessOptions& options);
    eng::Engine* engine_ = nullptr;
    std::string storeFile_;
    bool removeStoreFile_ = false;
};

}  // namespace tvx::test
