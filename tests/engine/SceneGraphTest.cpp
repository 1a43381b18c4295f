/*
 * Checks the scene graph: how nodes under a Stage2D place, order, hide, clip and colour what they
 * draw, and how long they live. Most drawing tests build a small tree, give its nodes
 * presentations, and draw the stage into a RecordedFrame. They then look at the names logged by
 * the presentations or at the draw calls the recording backend kept, so no pixels are compared.
 * The last two tests leave drawing aside and check the conversions between world, content and
 * screen coordinates.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "engine/Node.hpp"
#include "engine/Screen.hpp"
#include "engine/Stage.hpp"
#include "support/EngineFixture.hpp"
#include "support/RecordingBackend.hpp"

namespace {

using engine::Node;
using engine::Rect;
using engine::Stage2D;
using engine::Vec2;

class SceneGraphTest : public testsupport::EngineFixture {};

// Compares with a small tolerance, since the sine and cosine of a rounded pi / 2 are not exactly 1
// and 0.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

// Records which node's presentation ran, in order.
std::shared_ptr<engine::Presentation> tag(std::vector<std::string>& log, std::string name) {
    // The log is held by reference and the name by copy, so the vector must outlive each draw of
    // the node.
    return std::make_shared<engine::DrawFunction>([&log, name](engine::Canvas& c) {
        log.push_back(name);
        c.fillRect(0, 0, 1, 1);
    });
}

TEST_F(SceneGraphTest, PointTransformsComposeTranslateRotateScale) {
    auto stage = Stage2D::create();
    auto parent = stage->newNode();
    parent->setPosition(100, 50);
    parent->setRotation(std::numbers::pi / 2);  // clockwise on screen
    auto child = Node::create();
    parent->addChild(child);
    child->setPosition(10, 0);
    child->setScale(2, 3);

    // Scale comes first, then rotation, then translation: (1, 1) scales to (2, 3) and moves by
    // (10, 0) to (12, 3). The parent's quarter turn takes that to (-3, 12), and its position (100,
    // 50) gives (97, 62) on the stage.
    expectNear(child->localToParent({1, 1}), {12, 3});
    expectNear(child->parentToLocal({12, 3}), {1, 1});
    // Parent's x axis points down on screen after a quarter turn.
    expectNear(child->localToStage({1, 1}), {100 - 3, 50 + 12});
    expectNear(child->stageToLocal({97, 62}), {1, 1});
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(parent->parent(), nullptr);  // directly on the stage
    EXPECT_EQ(child->stage(), stage.get());
}

TEST_F(SceneGraphTest, ChildrenDrawByZThenByOrderOfAdding) {
    std::vector<std::string> drawn;
    auto stage = Stage2D::create();
    auto a = stage->newNode(), b = stage->newNode(), c = stage->newNode();
    a->setPresentation(tag(drawn, "a"));
    b->setPresentation(tag(drawn, "b"));
    c->setPresentation(tag(drawn, "c"));
    auto d = Node::create();
    d->setPresentation(tag(drawn, "d"));
    stage->insertChild(d, b);  // before b

    testsupport::RecordedFrame f;
    f.draw(*stage);
    EXPECT_EQ(drawn, (std::vector<std::string>{"a", "d", "b", "c"}));

    // The log grows with each draw, so it is emptied before the next order is checked.
    drawn.clear();
    // Now z decides first: c at -1 comes first and a at 5 last. Between them d and b share a z and
    // keep the order from insertChild.
    a->setZ(5);
    c->setZ(-1);
    f.draw(*stage);
    EXPECT_EQ(drawn, (std::vector<std::string>{"c", "d", "b", "a"}));
}

TEST_F(SceneGraphTest, HiddenNodeHidesItsSubtreeAndHiddenStageDrawsNothing) {
    std::vector<std::string> drawn;
    auto stage = Stage2D::create();
    auto parent = stage->newNode();
    parent->setPresentation(tag(drawn, "parent"));
    auto child = Node::create();
    child->setPresentation(tag(drawn, "child"));
    parent->addChild(child);
    auto sibling = stage->newNode();
    sibling->setPresentation(tag(drawn, "sibling"));

    testsupport::RecordedFrame f;
    parent->hide();
    f.draw(*stage);
    EXPECT_EQ(drawn, (std::vector<std::string>{"sibling"}));

    drawn.clear();
    parent->show();
    stage->hide();
    f.draw(*stage);
    EXPECT_TRUE(drawn.empty());
    // The hidden stage logged nothing, so drawn is still empty here and the three names all come
    // from the next draw: parent, child and sibling.
    stage->show();
    f.draw(*stage);
    EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(SceneGraphTest, RemovedNodesAreNotAliveAndWeakHoldersSeeThemGo) {
    auto stage = Stage2D::create();
    auto parent = stage->newNode();
    auto child = Node::create();
    parent->addChild(child);
    Node::Weak weakChild = child;
    EXPECT_TRUE(child->alive());

    parent->remove();
    EXPECT_FALSE(parent->alive());
    EXPECT_FALSE(child->alive());  // with its ancestor
    EXPECT_TRUE(stage->children().empty());
    // Drops the test's own pointers. The weak pointer expires only if nothing else, such as the
    // removed parent or the stage, still owns the child.
    parent.reset();
    child.reset();
    EXPECT_TRUE(weakChild.expired());

    auto other = stage->newNode();
    // The node outlives its stage because the test still holds it, but it must no longer point
    // back to the stage.
    stage->remove();
    EXPECT_FALSE(other->alive());
    EXPECT_EQ(other->stage(), nullptr);
}

TEST_F(SceneGraphTest, NodeCannotBecomeItsOwnAncestorAndMovesBetweenParents) {
    auto stage = Stage2D::create();
    auto a = stage->newNode();
    auto b = Node::create();
    a->addChild(b);
    // Accepting this would make a cycle of a and b. The call leaves the tree as it was; a's parent
    // is null because a sits directly on the stage.
    b->addChild(a);  // refused
    EXPECT_EQ(a->parent(), nullptr);
    auto c = stage->newNode();
    // Adding a node that already has a parent takes it out of the old one, so no separate removal
    // is needed.
    c->addChild(b);
    EXPECT_TRUE(a->children().empty());
    EXPECT_EQ(b->parent(), c);
}

TEST_F(SceneGraphTest, NestedScissorsIntersectOnScreen) {
    auto stage = Stage2D::create();
    auto outer = stage->newNode();
    outer->setPosition(100, 100);
    // A Rect holds two corners, not a size. On screen this one covers 100..300 × 100..200, and
    // with the inner node's 250..450 × 150..350 it leaves 250..300 × 150..200, the rectangle
    // expected below. The node apart covers 600..700 on both axes and misses the outer one.
    outer->addScissor(Rect{0, 0, 200, 100});
    auto inner = Node::create();
    outer->addChild(inner);
    inner->setPosition(150, 50);
    inner->setScale(2);
    inner->addScissor(Rect{0, 0, 100, 100});  // screen 250..450 × 150..350
    inner->setPresentation(std::make_shared<engine::DrawFunction>([](engine::Canvas& c) { c.fillRect(0, 0, 10, 10); }));
    auto apart = Node::create();
    outer->addChild(apart);
    apart->addScissor(Rect{500, 500, 600, 600});  // no overlap with the outer one
    apart->setPresentation(std::make_shared<engine::DrawFunction>([](engine::Canvas& c) { c.fillRect(0, 0, 10, 10); }));

    testsupport::RecordedFrame f;
    f.draw(*stage);
    ASSERT_EQ(f.backend.calls.size(), 1u);  // the empty intersection draws nothing
    ASSERT_TRUE(f.backend.calls[0].state.scissor);
    EXPECT_EQ(*f.backend.calls[0].state.scissor, (Rect{250, 150, 300, 200}));
}

TEST_F(SceneGraphTest, EffectsAndColourPassToTheSubtree) {
    auto stage = Stage2D::create();
    stage->setAlpha(0.5);
    auto parent = stage->newNode();
    parent->setBlend(engine::BlendMode{1, 1});
    parent->setSampler(engine::Sampler::Clamp);
    parent->setGrey(true);
    parent->setMaskColor({1, 0.5, 1, 1});
    auto child = Node::create();
    parent->addChild(child);
    child->setBrightness(2);
    child->setAlpha(0.5);
    child->setPresentation(std::make_shared<engine::DrawFunction>([](engine::Canvas& c) {
        c.saveColor();
        c.setColor({1, 1, 0.5, 1});
        c.fillRect(0, 0, 1, 1);
        c.restoreColor();
        c.fillRect(0, 0, 1, 1);
    }));

    testsupport::RecordedFrame f;
    f.draw(*stage);
    ASSERT_EQ(f.backend.calls.size(), 2u);
    // Blend, sampler and grey were set on the parent alone, yet they appear in the state of the
    // child's call.
    const auto& s = f.backend.calls[0].state;
    EXPECT_EQ(s.blend, (engine::BlendMode{1, 1}));
    EXPECT_EQ(s.sampler, engine::Sampler::Clamp);
    EXPECT_TRUE(s.grey);
    const auto& v = f.backend.calls[0].vertices[0];
    // Red is the mask's 1 times the brightness 2. Vertex colours may go above 1 and are not
    // clamped at this point.
    EXPECT_FLOAT_EQ(v.r, 2);
    EXPECT_FLOAT_EQ(v.g, 1);  // 0.5 × 2
    EXPECT_FLOAT_EQ(v.b, 1);  // 2 × 0.5 from the colour state
    // Alpha multiplies down the tree: 0.5 from the stage times 0.5 from the child.
    EXPECT_FLOAT_EQ(v.a, 0.25);
    EXPECT_FLOAT_EQ(f.backend.calls[1].vertices[0].b, 2);  // colour restored
}

TEST_F(SceneGraphTest, StageCameraConvertsBetweenScreenAndWorld) {
    auto stage = Stage2D::create();
    expectNear(stage->screenToWorld({120, 80}), {120, 80});  // the default camera shows content as it is
    // The camera looks from (100, 50) at zoom 2, so (110, 60) lands on ((110 - 100) × 2, (60 - 50)
    // × 2) = (20, 20).
    stage->camera() = engine::Camera{100, 50, 2};
    expectNear(stage->worldToScreen({110, 60}), {20, 20});
    expectNear(stage->screenToWorld({20, 20}), {110, 60});

    // A view twice the content size: two view pixels per content unit.
    engine::screen::setViewSize({1920, 1280});
    engine::screen::setContentSize({960, 640}, engine::screen::ContentMode::Fit);
    EXPECT_DOUBLE_EQ(engine::screen::contentScale(), 2);
    // Back to the default camera, so that only the content scale of 2 acts: (480, 320) becomes
    // (960, 640).
    stage->camera() = engine::Camera{};
    expectNear(stage->worldToScreen({480, 320}), {960, 640});
    expectNear(stage->screenToWorld({0, 0}), {0, 0});
}

TEST_F(SceneGraphTest, RendererTransformMatchesTheScreenMetrics) {
    // The view's shape differs from the content's: 1000 / 960 is above 1 and 500 / 640 is about
    // 0.78, so Fit can't fill both axes. The three points don't lie on one line, so two affine
    // mappings that agree on them agree everywhere.
    engine::screen::setViewSize({1000, 500});
    engine::screen::setContentSize({960, 640}, engine::screen::ContentMode::Fit);
    auto t = engine::screen::contentToScreenTransform();
    for (auto p : {engine::screen::Point{0, 0}, engine::screen::Point{960, 640}, engine::screen::Point{100, 37}}) {
        auto v = engine::screen::contentToView(p);
        expectNear(t.apply({p.x, p.y}), {v.x, v.y});
    }
}

}  // namespace
