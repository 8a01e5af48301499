/*
 * Drives a headless engine for one test: init() turns the options into a configuration and creates
 * the engine, and the destructor deletes it. Input helpers hand events to the director and then go
 * through step(), which advances frames of fixed length, so the test decides when time passes. The
 * look-ups and the text dump walk the node tree from a given root or the running scene.
 */
#include "harness/harness.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace tvx::test {
namespace {

std::string freshStorePath() {
    // The process id keeps test processes running side by side apart, and the atomic counter does
    // so for harnesses within one process.
    static std::atomic<int> counter{0};
    const auto name =
        "tarvex-test-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".db";
    return (std::filesystem::temp_directory_path() / name).string();
}

// The store file and everything the store may have put beside it (its
// journal files, copies moved aside after corruption).
void removeStoreFiles(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path file(path);
    // Matching by prefix catches companions named after the store. The stem includes the
    // extension, so cleaning up a store ending in -1.db leaves one ending in -12.db alone.
    const std::string stem = file.filename().string();
    // Paths are collected first and removed afterwards, so the folder is not altered while it is
    // being iterated.
    std::vector<fs::path> doomed;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ignored))
        if (entry.path().filename().string().rfind(stem, 0) == 0) doomed.push_back(entry.path());
    for (const auto& p : doomed) fs::remove(p, ignored);
}

// Accepts an optional minus and then digits: "-12" passes, while "", "-" and "+3" do not.
// findPath() checks this before std::stoi, which throws on text without digits.
bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    std::size_t i = (s[0] == '-') ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

template <class Fn>
void eachInDrawOrder(const eng::Node* node, Fn&& fn) {
    fn(node);
    for (const eng::Node* child : node->getChildren()) eachInDrawOrder(child, fn);
}

void dumpInto(std::ostringstream& out, const eng::Node* node, int depth) {
    out << std::string(std::size_t(depth) * 2, ' ') << node->kind();
    // From here on, what matches the usual value is left out, so a line shows what sets the node
    // apart; z, position and size are printed regardless.
    if (node->className() != node->kind()) out << '<' << node->className() << '>';
    if (!node->getName().empty()) out << " \"" << node->getName() << '"';
    if (node->getTag() != eng::Node::kInvalidTag) out << " tag=" << node->getTag();
    out << " z=" << node->getLocalZOrder();
    const eng::Vec2 p = node->getPosition();
    const eng::Size& s = node->getContentSize();
    out << " pos=(" << p.x << ',' << p.y << ") size=(" << s.width << ',' << s.height << ')';
    if (node->getAnchorPoint() != eng::Vec2())
        out << " anchor=(" << node->getAnchorPoint().x << ',' << node->getAnchorPoint().y << ')';
    if (node->getScaleX() != 1.f || node->getScaleY() != 1.f)
        out << " scale=(" << node->getScaleX() << ',' << node->getScaleY() << ')';
    if (!node->isVisible()) out << " hidden";
    if (node->getOpacity() != 255) out << " opacity=" << int(node->getOpacity());
    const eng::Color3B c = node->getColor();
    if (c != eng::Color3B(255, 255, 255))
        out << " color=(" << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ')';
    if (auto* label = dynamic_cast<const eng::Label*>(node))
        out << " text=\"" << label->getString() << '"';
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(node))
        if (!sprite->imageName().empty()) out << " image=\"" << sprite->imageName() << '"';
    if (node->getNumberOfRunningActions() > 0)
        out << " actions=" << node->getNumberOfRunningActions();
    out << '\n';
    for (const eng::Node* child : node->getChildren()) dumpInto(out, child, depth + 1);
}

}  // namespace

Harness::Harness() {
    init(HarnessOptions{});
}

Harness::Harness(eng::Size frame, eng::Size design) {
    HarnessOptions options;
    options.frame = frame;
    options.design = design;
    init(options);
}

Harness::Harness(const HarnessOptions& options) {
    init(options);
}

void Harness::init(const HarnessOptions& options) {
    eng::EngineConfig config;
    config.assetRoot =
        options.assetRoot.empty() ? std::string(TARVEX_ASSET_DIR) : options.assetRoot;
    // An explicit path wins over fileStore and is not marked for removal; with neither, the path
    // stays empty.
    if (!options.storePath.empty()) {
        storeFile_ = options.storePath;
    } else if (options.fileStore) {
        storeFile_ = freshStorePath();
        // Files left by an earlier process with the same id would otherwise be opened as this
        // test's store.
        removeStoreFiles(storeFile_);
        removeStoreFile_ = true;
    }
    config.storePath = storeFile_;
    config.framePixels = options.frame;
    config.seed = options.seed;
    config.clock = options.clock;
    engine_ = new eng::Engine(config);
    view().setDesignResolutionSize(options.design.width, options.design.height,
                                   eng::ResolutionPolicy::ShowAll);
    director().setAnimationInterval(kFrame);
}

Harness::~Harness() {
    // The engine goes first, since it may use the store file until it is deleted.
    delete engine_;
    if (removeStoreFile_) removeStoreFiles(storeFile_);
}

void Harness::run(eng::Scene* scene) {
    if (director().getRunningScene())
        director().replaceScene(scene);
    else
        director().runWithScene(scene);
    step();
}

void Harness::step(int frames) {
    for (int i = 0; i < frames; ++i) director().step(kFrame);
}

void Harness::tap(eng::Vec2 at) {
    press(at);
    release(at);
}

void Harness::press(eng::Vec2 at, int touchId) {
    director().touchDown(touchId, at);
    step();
}

void Harness::drag(eng::Vec2 to, int touchId) {
    director().touchMove(touchId, to);
    step();
}

void Harness::release(eng::Vec2 at, int touchId) {
    director().touchUp(touchId, at);
    step();
}

void Harness::cancel(eng::Vec2 at, int touchId) {
    director().touchCancel(touchId, at);
    step();
}

void Harness::flick(eng::Vec2 from, eng::Vec2 to, int frames) {
    press(from);
    for (int i = 1; i <= frames; ++i) {
        // Counting from 1 puts the last move on the target: with 4 frames, t is 0.25, 0.5, 0.75
        // and 1. With 0 frames the loop is skipped, so nothing is divided by zero.
        const float t = float(i) / float(frames);
        drag(from + (to - from) * t);
    }
    release(to);
}

void Harness::back() {
    director().keyDown(eng::KeyCode::Back);
    director().keyUp(eng::KeyCode::Back);
    step();
}

eng::Node* Harness::find(const std::string& name, const eng::Node* root) const {
    const eng::Node* start = root ? root : scene();
    const eng::Node* found = nullptr;
    if (!start) return nullptr;
    eachInDrawOrder(start, [&](const eng::Node* n) {
        // The walk has no early exit, so the check on found is what keeps the first match instead
        // of the last.
        if (!found && n->getName() == name) found = n;
    });
    return const_cast<eng::Node*>(found);
}

eng::Node* Harness::findByTag(const eng::Node* parent, int tag) const {
    const eng::Node* start = parent ? parent : scene();
    const eng::Node* found = nullptr;
    if (!start) return nullptr;
    // Starting from the children keeps the parent itself out of the search, even if it carries the
    // tag.
    for (const eng::Node* child : start->getChildren()) {
        eachInDrawOrder(child, [&](const eng::Node* n) {
            if (!found && n->getTag() == tag) found = n;
        });
    }
    return const_cast<eng::Node*>(found);
}

eng::Node* Harness::findPath(const std::string& path, const eng::Node* root) const {
    const eng::Node* at = root ? root : scene();
    std::size_t begin = 0;
    while (at && begin <= path.size()) {
        // Without another slash, find() returns npos and min() clamps it to the end. For "a/12"
        // the parts are "a" and "12", and begin then becomes 5, past the size of 4, which ends the
        // loop.
        const std::size_t end = std::min(path.find('/', begin), path.size());
        const std::string part = path.substr(begin, end - begin);
        // Empty parts are skipped, so a leading, doubled or trailing slash changes nothing, and an
        // empty path returns the start node.
        if (!part.empty()) {
            const eng::Node* next = at->getChildByName(part);
            if (!next && isNumber(part)) next = at->getChildByTag(std::stoi(part));
            at = next;
        }
        begin = end + 1;
    }
    return const_cast<eng::Node*>(at);
}

std::vector<eng::Node*> Harness::findAll(const std::function<bool(const eng::Node*)>& pred,
                                         const eng::Node* root) const {
    std::vector<eng::Node*> out;
    const eng::Node* start = root ? root : scene();
    if (!start) return out;
    eachInDrawOrder(start, [&](const eng::Node* n) {
        if (pred(n)) out.push_back(const_cast<eng::Node*>(n));
    });
    return out;
}

std::string Harness::labelText(const eng::Node* node) {
    // Casting a null pointer gives null, so a missing node reads as an empty string too.
    auto* label = dynamic_cast<const eng::Label*>(node);
    return label ? label->getString() : std::string();
}

std::string Harness::dumpTree(const eng::Node* node) {
    if (!node) return "(no node)\n";
    std::ostringstream out;
    dumpInto(out, node, 0);
    return out.str();
}

}  // namespace tvx::test
