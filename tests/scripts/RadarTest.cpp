/*
 * Checks a five-value radar figure at two levels: the geometry that turns values into rim vertices
 * and textured triangles, and the live object that grows towards new targets and draws itself. The
 * geometry is called directly. The live object hangs under a host node, is stepped by whole
 * frames, and is rendered into a canvas that records triangles instead of painting them. A growth
 * begins with setPentagonInfo, moves on with each frame, and ends when the values reach their
 * targets or the figure is removed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FrameworkFixture.hpp"
#include "scripts/ui/managecenter/CreatePentagon.hpp"

namespace {

namespace pg = velmora::pentagon;

// Records the triangles drawn, in local coordinates.
class RecordingCanvas : public engine::Canvas {
public:
    // One entry per draw call. The figure draws each triangle in a call of its own, so the outer
    // size counts triangles and the inner index picks a corner.
    std::vector<std::vector<TexVertex>> drawn;
    void drawTriangles(const engine::Texture::Ptr& texture, const std::vector<TexVertex>& v) override {
        if (texture) drawn.push_back(v);
    }
};

// Distance from the centre (119, 119), which the tests here use throughout.
double dist(pg::Point p) { return std::hypot(p.x - 119, p.y - 119); }

class Radar : public testsupport::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        host = engine::Node::create();
        centreNode()->addChild(host);
    }
    std::vector<std::vector<engine::Canvas::TexVertex>> draw(const velmora::PentagonPtr& p) {
        RecordingCanvas c;
        // A removed figure may have no node left, in which case nothing is rendered and the result
        // is empty. The default transform leaves the coordinates local.
        if (p->radarNode()) p->radarNode()->render(c, engine::Affine{}, engine::Color{});
        return c.drawn;
    }
    engine::Node::Ptr host;
};

}  // namespace

TEST(RadarGeometry, VerticesLieOnTheirRaysAtTheirDistances) {
    auto p = pg::vertices(119, 119, {1550, 1350, 1750, 1500, 1500});
    // Each ray has a scale of its own: the last two values are both 1500, yet they lie 16.9 and
    // 17.5 from the centre. The figures are rounded to one decimal, hence the tolerance of 0.06.
    const double want[5] = {15.0, 14.7, 18.0, 16.9, 17.5};
    const double angle[5] = {180 - 16, 90, 16, -90 + 34, -90 - 34};  // degrees, y up
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(dist(p[std::size_t(k)]), want[k], 0.06) << "vertex " << k;
        // Screen y grows downwards while the table counts angles with y up, so the y difference is
        // negated.
        double a = std::atan2(-(p[std::size_t(k)].y - 119), p[std::size_t(k)].x - 119) * 180 / M_PI;
        EXPECT_NEAR(a, angle[k], 1e-6) << "vertex " << k;
    }
    // Distances grow with the values along the same rays.
    auto q = pg::vertices(119, 119, {3100, 2700, 3500, 3000, 3000});
    // Doubled values give exactly doubled distances, so a distance is proportional to its value
    // with no offset.
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(dist(q[std::size_t(k)]), 2 * dist(p[std::size_t(k)]), 1e-9);

    auto t = pg::triangles(119, 119, {1550, 1350, 1750, 1500, 1500});
    ASSERT_EQ(t.size(), 15u);
    // The rim vertices that follow the centre in each triangle. For k = 2, t[6] is the centre,
    // t[7] is p[2] and t[8] is p[3].
    const int pairs[5][2] = {{1, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 0}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(t[std::size_t(3 * k)].x, 119);
        EXPECT_EQ(t[std::size_t(3 * k)].y, 119);
        EXPECT_EQ(t[std::size_t(3 * k + 1)].x, p[std::size_t(pairs[k][0])].x);
        EXPECT_EQ(t[std::size_t(3 * k + 2)].y, p[std::size_t(pairs[k][1])].y);
        for (int j = 0; j < 3; ++j) {
            // Texture coordinates equal the local position, so growth uncovers more of the texture
            // rather than stretching it.
            EXPECT_EQ(t[std::size_t(3 * k + j)].u, t[std::size_t(3 * k + j)].x);
            EXPECT_EQ(t[std::size_t(3 * k + j)].v, t[std::size_t(3 * k + j)].y);
        }
    }
}

TEST_F(Radar, GrowsAtItsSpeedClampsAtEachTargetAndStops) {
    auto r = velmora::createPentagon(agent, host, 119, 119, {1550, 1350, 1750, 1500, 1500});
    EXPECT_EQ(host->position().x, 150);
    EXPECT_EQ(host->position().y, -380);
    auto drawn = draw(r);
    ASSERT_EQ(drawn.size(), 5u) << "five textured triangles";
    EXPECT_EQ(drawn[0][1].u, drawn[0][1].x);

    // Targets above, equal to and below the start values.
    r->setPentagonInfo(119, 119, {1550 + 300, 1350 + 60, 1750, 1500 + 600, 1000}, 6000);
    ASSERT_TRUE(r->growing());
    frames(1);
    double dt = 1.0 / 60;  // the fixture's frame
    auto v = r->values();
    // At 6000 a second one frame adds 100, so the first value reads 1650, while the second, only
    // 60 short of its target, stops at 1410.
    EXPECT_NEAR(v[0], std::min(1850.0, 1550 + 6000 * dt), 1e-6);
    EXPECT_EQ(v[1], 1410) << "clamped at its target";
    EXPECT_EQ(v[2], 1750);
    EXPECT_EQ(v[4], 1000) << "a target below the start is reached on the first frame";
    EXPECT_TRUE(r->growing());
    // The widest gap, 1500 to 2100, takes six frames of 100, so twelve more are ample.
    frames(12);
    EXPECT_FALSE(r->growing());
    EXPECT_EQ(r->values(), (pg::Values{1850, 1410, 1750, 2100, 1000}));
    auto at = draw(r);
    auto want = pg::triangles(119, 119, r->values());
    ASSERT_EQ(at.size(), 5u);
    // Corner 2 of triangle 2 is element 2 * 3 + 2 = 8 of the flat list.
    EXPECT_EQ(at[2][2].x, want[8].x);

    // All values at their targets: the first frame ends the growth.
    r->setPentagonInfo(119, 119, r->values(), 6000);
    frames(1);
    EXPECT_FALSE(r->growing());
}

TEST_F(Radar, RemovalStopsTheGrowthAndTheDrawing) {
    auto r = velmora::createPentagon(agent, host, 119, 119, {1550, 1350, 1750, 1500, 1500});
    // Even the highest start value, 1750, would need over 70 frames to reach 9000, so the growth
    // is still under way when the figure is removed.
    r->setPentagonInfo(119, 119, {9000, 9000, 9000, 9000, 9000}, 6000);
    frames(1);
    auto v = r->values();
    r->remove();
    frames(5);
    // Five more frames would have added 500 to each value had the growth kept running.
    EXPECT_EQ(r->values(), v);
    EXPECT_FALSE(r->growing());
    EXPECT_TRUE(host->children().empty());
    EXPECT_TRUE(draw(r).empty());
}
