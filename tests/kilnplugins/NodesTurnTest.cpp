/*
 * Checks a ring of nodes that stand on an ellipse and move round it one slot at a time. The
 * fixture builds seven nodes and a ring under one agent, and the tests turn it, run frames of
 * fixed length and compare each node with a table of slots. The index from current() changes at
 * once on a turn, while the nodes need the full turn time to arrive, so positions are compared
 * after enough frames have run. The agent drives the movement, and removing it stops the nodes
 * where they are.
 */
#include <gtest/gtest.h>

#include "engine/Stage.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/nodes_turn.hpp"
#include "support/EngineFixture.hpp"

namespace {

using velmora::Nodes_turn;
using velmora::Nodes_turnArgs;

struct Where {
    double x, y, scale, brightness;
};
// The tolerances are half of the last digit in the slot table: one decimal for positions, three
// for scale and brightness. Depth is compared with y as well, because a node's z has to follow its
// y.
void expectAt(const engine::Node& n, const Where& w, const std::string& what) {
    EXPECT_NEAR(n.position().x, w.x, 0.05) << what;
    EXPECT_NEAR(n.position().y, w.y, 0.05) << what;
    EXPECT_NEAR(n.z(), w.y, 0.05) << what;
    EXPECT_NEAR(n.scaleX(), w.scale, 0.0005) << what;
    EXPECT_NEAR(n.scaleY(), w.scale, 0.0005) << what;
    EXPECT_NEAR(n.maskColor().r, w.brightness, 0.0005) << what;
}

// The club-creation screen's ring of seven logos.
const Where kSlots[7] = {{0, -75, 1, 1},
                         {234.5, -103.2, 0.887, 0.849},
                         {292.5, -166.7, 0.633, 0.511},
                         {130.2, -217.6, 0.430, 0.240},
                         {-130.2, -217.6, 0.430, 0.240},
                         {-292.5, -166.7, 0.633, 0.511},
                         {-234.5, -103.2, 0.887, 0.849}};

class NodesTurnTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        agent = eng().root()->newAgent();
        for (int i = 0; i < 7; ++i) logos.push_back(stage->newNode());
        ring = Nodes_turn::create(agent, logos, args);
    }
    // Frames of 1/8 s, exact in binary, so a step of 0.5 s ends on a frame.
    void steps(int n) { frames(n, 0.125); }
    // A shift of 1 puts logo 1 on slot 1 and logo 7 on slot 0, the front. A shift of 6 is one step
    // the other way and brings logo 2 to the front.
    void expectSlots(int shift, const std::string& what) {
        for (int i = 0; i < 7; ++i)
            expectAt(*logos[i], kSlots[(i + shift) % 7], what + " logo " + std::to_string(i + 1));
    }

    engine::Stage2D::Ptr stage = engine::Stage2D::create();
    engine::Agent::Ptr agent;
    // The slot table follows from these numbers. For slot 1 the angle is 360 / 7 = 51.43°, with
    // cosine 0.6235: x = 300 · sin = 234.5, y = −150 + 75 · cos = −103.2, scale = 1 − 0.3 · (1 −
    // cos) = 0.887 and brightness = 1 − 0.4 · (1 − cos) = 0.849.
    Nodes_turnArgs args{
        .disX = 600, .disY = 150, .time = 0.5, .x = 0, .y = -150, .difBrightness = 0.4, .difScale = 0.6};
    std::vector<engine::Node::Ptr> logos;
    Nodes_turn::Ptr ring;
};

TEST_F(NodesTurnTest, SevenLogosArePlacedOnTheirSlots) {
    expectSlots(0, "start");
    EXPECT_EQ(ring->current(), 1);
    EXPECT_FALSE(ring->moving());
}

TEST_F(NodesTurnTest, ATurnMovesEveryLogoOneSlotInAStraightLine) {
    ring->turn();
    EXPECT_EQ(ring->current(), 7);  // the left neighbour comes to the front
    EXPECT_TRUE(ring->moving());
    steps(2);  // half way: the middle of the chord, not a point of the ellipse
    // The chord's middle is (117.25, −89.1). A node moving along the ellipse would be near (130.2,
    // −82.4) by now, far outside the tolerance.
    EXPECT_NEAR(logos[0]->position().x, (kSlots[0].x + kSlots[1].x) / 2, 0.05);
    EXPECT_NEAR(logos[0]->position().y, (kSlots[0].y + kSlots[1].y) / 2, 0.05);
    EXPECT_NEAR(logos[0]->maskColor().r, (kSlots[0].brightness + kSlots[1].brightness) / 2, 0.0005);
    EXPECT_TRUE(ring->moving());
    steps(2);
    EXPECT_FALSE(ring->moving());
    expectSlots(1, "after turn");

    // Both turns are asked for before a frame runs, and both count: the front goes from 7 to 1 to
    // 2.
    ring->turn(true);
    ring->turn(true);
    EXPECT_EQ(ring->current(), 2);
    steps(4);
    expectSlots(6, "after two reverse turns");
}

TEST_F(NodesTurnTest, SevenTurnsComeBackToTheStart) {
    for (int i = 0; i < 7; ++i) {
        ring->turn();
        steps(4);
    }
    EXPECT_EQ(ring->current(), 1);
    expectSlots(0, "after seven turns");
}

TEST_F(NodesTurnTest, ASecondTurnDuringOneStartsFromWhereTheNodesAre) {
    ring->turn();
    steps(2);
    // This turn starts two frames into the first and ends at frame 6, so the slots can be compared
    // only after two more frames than the first turn needs.
    ring->turn();
    EXPECT_EQ(ring->current(), 6);
    steps(2);                      // the first tweens end; the second ones go on writing
    EXPECT_FALSE(ring->moving());  // the first turn's tweens have ended
    steps(2);
    expectSlots(2, "after the overlapping turns");
}

TEST_F(NodesTurnTest, RemovingTheAgentStopsATurnWhereItIsAndGoneNodesAreSkipped) {
    ring->turn();
    steps(2);
    auto x = logos[0]->position().x;
    agent->remove();
    steps(8);
    // Exact equality is meant: nothing may write the position once the agent is gone.
    EXPECT_EQ(logos[0]->position().x, x);

    auto agent2 = eng().root()->newAgent();
    auto ring2 = Nodes_turn::create(agent2, logos, args);
    // Removed after the ring took the list, so the turn meets a dead node. The index still
    // advances and the living nodes still move.
    logos[3]->remove();
    ring2->turn();
    steps(4);
    EXPECT_EQ(ring2->current(), 7);
    expectAt(*logos[0], kSlots[1], "logo 1");
}

TEST_F(NodesTurnTest, OneNodeStaysInFrontAndBadArgumentsFail) {
    auto one = stage->newNode();
    one->setPosition(40, 60);
    // With x and y left out the ring is centred on the node's own place, so the front is at 60 +
    // 50 = 110.
    auto solo = Nodes_turn::create(agent, {one}, Nodes_turnArgs{.difScale = 0.5});
    expectAt(*one, {40, 110, 1, 1}, "solo");  // b = 50 under the default disY
    // With one node the index wraps onto itself in both directions, and the tweens lead back to
    // the same slot.
    solo->turn();
    solo->turn(true);
    solo->turn(true);
    steps(4);
    EXPECT_EQ(solo->current(), 1);
    expectAt(*one, {40, 110, 1, 1}, "solo after turns");

    try {
        Nodes_turn::create(agent, {}, args);
        FAIL() << "an empty list must fail";
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(), "params nodes shoule be a node list/参数nodes应为一个node表");
    }
    // The solo ring above was built from difScale alone, so its absence is what makes this call
    // fail.
    EXPECT_THROW(Nodes_turn::create(agent, {one}, Nodes_turnArgs{}), velmora::ScriptError);  // no difScale
}

}  // namespace
