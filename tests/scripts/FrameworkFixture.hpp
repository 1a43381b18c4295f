#pragma once
// What the screen framework's tests share: the screen fixture over a fresh
// engine (no system fonts), taps on display nodes, and a tap target that
// counts what reaches it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Files.hpp"
#include "engine/Input.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "support/EngineFixture.hpp"
#include "support/LayoutFixture.hpp"
#include "support/ScreenFixture.hpp"

namespace testsupport {

// A down and up at the node's origin, a frame each.
inline void tapNode(const engine::Node::Ptr& n, const std::function<void(int)>& frames) {
    auto at = n->stage()->worldToScreen(n->localToStage({0, 0}));
    engine::input::injectTouch(1, engine::input::TouchPhase::Began, at.x, at.y);
    frames(1);
    engine::input::injectTouch(1, engine::input::TouchPhase::Ended, at.x, at.y);
    frames(1);
}

class FrameworkFixture : public ScreenFixture<EngineFixture> {
protected:
    FrameworkFixture() { systemFonts = false; }
    void SetUp() override {
        ScreenFixture::SetUp();
        agent = eng().root()->newAgent();
    }
    void tapAt(double x, double y) { testsupport::tapAt(x, y); }
    // A whole-screen target on a stage of its own that counts the taps reaching it.
    struct Target {
        engine::Stage2D::Ptr stage;
        engine::Node::Ptr node;
        std::shared_ptr<int> taps = std::make_shared<int>(0);
    };
    Target target() {
        Target t;
        t.stage = velmora::display_ex::newStage2D();
        t.node = engine::Node::create();
        t.stage->addChild(t.node);
        auto count = t.taps;
        velmora::ui::registerNode(agent, t.node)
            ->withShape(std::make_shared<velmora::ui::ScreenMask>())
            ->catchTap([count](auto&&...) { ++*count; });
        return t;
    }
    // Makes "res://" the test's own folder and writes there, at uri, a
    // full-screen layer holding only the given plain nodes (a name, then the
    // names of its children), for layouts that lack what a popup needs.
    static void writeBareLayout(const std::string& uri, const std::string& name,
                                const std::vector<std::vector<std::string>>& nodes = {}) {
        namespace lf = layoutfixture;
        lf::Document doc;
        doc.resolutions = {{"iphone", 960, 640}};
        doc.root.kind = "CCLayer";
        doc.root.name = name;
        doc.root.size = {960, 640, 0};
        for (const auto& names : nodes) {
            lf::Member m;
            m.kind = "CCNode";
            m.name = names.front();
            for (std::size_t i = 1; i < names.size(); ++i) {
                lf::Member child;
                child.kind = "CCNode";
                child.name = names[i];
                m.children.push_back(child);
            }
            doc.root.children.push_back(m);
        }
        ASSERT_TRUE(lf::writeDocument(doc, uri));
    }
    void useOwnResFolder() { engine::files::setResRoot(dataDir()); }
    // A plain node at the centre of a stage of its own, to build widgets under.
    static engine::Node::Ptr centreNode() {
        auto stage = velmora::display_ex::newStage2D();
        auto node = engine::Node::create();
        node->setPosition(480, 320);
        stage->addChild(node);
        return node;
    }
    engine::Agent::Ptr agent;
};

}  // namespace testsupport
