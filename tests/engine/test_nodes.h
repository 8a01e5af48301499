#pragma once
// Small nodes for engine tests: a quad that draws itself and a probe that
// records its lifecycle hooks.
#include <string>
#include <vector>

#include "engine/all.h"

namespace tvx::test {

// Draws its content rectangle as one solid quad.
class QuadNode : public eng::Node {
public:
    static QuadNode* create(eng::Size size = eng::Size(10, 10)) {
        auto* n = new QuadNode();
        n->setContentSize(size);
        n->autorelease();
        return n;
    }
    const char* kind() const override { return "QuadNode"; }
    void draw(eng::DrawList& list, const eng::Affine& world, std::uint8_t opacity,
              eng::Color3B color) const override {
        const eng::Size& s = getContentSize();
        const eng::Vec2 c[4] = {world.apply({0, 0}), world.apply({s.width, 0}),
                                world.apply({s.width, s.height}), world.apply({0, s.height})};
        list.addSolidQuad(c, eng::Color4B(color, opacity), this);
    }
};

// Appends "<name>:<hook>" to a shared log for every lifecycle hook.
class ProbeNode : public eng::Node {
public:
    static ProbeNode* create(std::string name, std::vector<std::string>* log) {
        auto* n = new ProbeNode();
        n->setName(std::move(name));
        n->log_ = log;
        n->autorelease();
        return n;
    }
    void onEnter() override {
        eng::Node::onEnter();
        log_->push_back(getName() + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        eng::Node::onEnterTransitionDidFinish();
        log_->push_back(getName() + ":entered");
    }
    void onExitTransitionDidStart() override {
        eng::Node::onExitTransitionDidStart();
        log_->push_back(getName() + ":exiting");
    }
    void onExit() override {
        eng::Node::onExit();
        log_->push_back(getName() + ":exit");
    }

private:
    std::vector<std::string>* log_ = nullptr;
};

// The nodes that produced the triangle commands of the last frame, in order.
inline std::vector<const eng::Node*> drawnSources(const eng::DrawList& list) {
    std::vector<const eng::Node*> out;
    for (const auto& cmd : list.commands())
        if (cmd.type == eng::DrawCommand::Type::Triangles) out.push_back(cmd.source);
    return out;
}

}  // namespace tvx::test
