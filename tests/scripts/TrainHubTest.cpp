// The training centre: the tiles' gates, the zigzag entrance, the closing
// and the tutorial's tile hook.
#include <gtest/gtest.h>

#include <algorithm>

#include "TrainingFixture.hpp"
#include "engine/Input.hpp"
#include "engine/Json.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/ui/component/smallPopups.hpp"
#include "scripts/ui/traincenter/traincenter.hpp"

namespace {

namespace tc = velmora::traincenter;
namespace ui = velmora::uiManager;
using engine::Value;

// Runs the real hub against recorded tile screens, so a tile that opens leaves just its screen's
// name in the list.
class TrainHub : public training::TrainingTest {
protected:
    void SetUp() override {
        TrainingTest::SetUp();
        // The tiles' screens are recorded: what opened, in order.
        for (const auto& row : tc::tiles()) {
            // Copied into a string that the factory captures by value, since the factory runs long
            // after this loop has moved on to other rows.
            std::string name = row.screen;
            ui::setScreenModule(*ui::moduleOf(name),
                                [this, name](const engine::Agent::Ptr&, const Value&, const engine::Values&) {
                                    auto r = std::make_shared<Recording>();
                                    r->opened = &opened;
                                    r->name = name;
                                    return r;
                                });
        }
    }
    struct Recording : ui::Screen {
        std::vector<std::string>* opened = nullptr;
        std::string name;
        void show(const engine::Values&) override { opened->push_back(name); }
        void onHide(const engine::Values&) override {}
    };
    // The wait covers the tiles' entrance, so callers get tiles that are in place and a screen
    // whose lock has been lifted.
    std::shared_ptr<tc::TrainCenterScreen> openHub() {
        auto s = open<tc::TrainCenterScreen>("traincenter");
        advance(1.5);
        return s;
    }
    void setLevel(long long lv) {
        server().answer("user.getinfo", clubtest::json(R"({"retval": {"userid": 1001, "lv": )" + std::to_string(lv) +
                                                       R"(, "gold": 50000, "maxHeroBag": 80}})"));
        // The stored user is dropped before the new answer is fetched, and the wait makes sure
        // that the level has arrived before a hub is opened with it.
        velmora::userInfo::clear();
        bool loaded = false;
        velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
        ASSERT_TRUE(runUntil([&] { return loaded; }));
    }
    std::vector<std::string> opened;
};

// The gates are inclusive: level 10 opens the tile that asks for 10. At level 1 the refusals name
// 10, 5 and 35 in tile order, so the third tile has a lower gate than the second.
TEST_F(TrainHub, TilesOpenTheirScreensFromTheirLevelAndOtherwiseSayWhen) {
    struct Case {
        long long lv;
        std::vector<std::string> opens;
        std::vector<std::string> refusals;
    } cases[] = {
        {1, {"teamertrain", "teamerequipment"}, {"等级10级开启", "等级5级开启", "等级35级开启"}},
        {10, {"teamertrain", "teamerbreak", "teamerscoop", "teamerequipment"}, {"等级35级开启"}},
        {35, {"teamertrain", "teamerbreak", "teamerscoop", "teamerawake", "teamerequipment"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lv);
        setLevel(c.lv);
        opened.clear();
        auto s = openHub();
        std::vector<std::string> refusals;
        for (std::size_t i = 0; i < s->tiles.size(); ++i) {
            // A refusal is recognised by the number of popups growing over the tap, since popups
            // from earlier tiles may still be showing.
            auto before = velmora::component::shownPopups().size();
            s->tiles[i]->open();
            advance(0.3);
            auto popups = velmora::component::shownPopups();
            if (popups.size() > before) refusals.push_back(popups.back()->text());
        }
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(refusals, c.refusals);
        s->hide();
        advance(1);
    }
    EXPECT_EQ(std::count(opened.begin(), opened.end(), "selectmember"), 0) << "the picker opener is never used";
}

TEST_F(TrainHub, TilesEnterIntoAZigzagAndAllLeaveTogetherOnClosing) {
    auto s = open<tc::TrainCenterScreen>("traincenter");
    // Tiles at even indices start at 640 and the others at −640. They settle 130 apart, at heights
    // 0 and −100 in turn, so the fourth tile ends at x 390, y −100.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(s->tiles[i]->rootNode->getNode()->position().y, i % 2 == 0 ? 640 : -640) << "off screen at first";
    EXPECT_EQ(s->textOf("font_train_lv"), "10");
    EXPECT_EQ(s->textOf("font_train_name"), "山城雄鹰");
    advance(1.5);
    std::vector<engine::Node::Ptr> nodes;
    for (std::size_t i = 0; i < 5; ++i) {
        auto n = s->tiles[i]->rootNode->getNode();
        // The nodes are kept here because closing empties the screen's tile list at once, while
        // the tiles still have to be followed on their way out.
        nodes.push_back(n);
        EXPECT_EQ(n->position().x, 130.0 * i);
        EXPECT_EQ(n->position().y, i % 2 == 0 ? 0 : -100) << "tile " << i + 1;
    }
    EXPECT_EQ(s->node("frame_train_L")->position().x, 0);
    EXPECT_FALSE(velmora::tipbox::locked());

    s->press("bt_train_close");
    EXPECT_TRUE(s->tiles.empty()) << "forgotten at once";
    EXPECT_FALSE(velmora::component::buttonEnabled(s->layout.member("bt_train_close")));
    auto resumes = [&] {
        std::size_t n = 0;
        for (const auto& c : velmora::guideManager::calls()) n += c.op == "resume";
        return n;
    };
    // Counted after the press, so the resume looked for must come during the closing and not from
    // the press itself.
    std::size_t before = resumes();
    advance(0.3);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(nodes[i]->position().y, i % 2 == 0 ? 640 : -640);
    EXPECT_EQ(s->node("frame_train_L")->position().x, -440);
    // At 0.3 seconds the tiles and the side frame have left but the root is still visible; it is
    // hidden by 0.6 seconds.
    EXPECT_TRUE(s->layout.root->getNode()->visible());
    advance(0.3);
    EXPECT_FALSE(s->layout.root->getNode()->visible()) << "hidden half a second after the tiles set off";
    EXPECT_GT(resumes(), before);
}

TEST_F(TrainHub, TheTutorialHookLetsOnlyItsTileThroughAndGoesOnAtItsTap) {
    auto s = openHub();
    // The argument counts tiles from 1, so 3 means index 2, which opens "teamerscoop". Its gate is
    // level 5 and the fixture's user is level 10, so the level does not interfere.
    velmora::guideManager::checkWithData(
        agent, velmora::guide::readScript(engine::json::parse(R"([["guidTrainCenter", 3]])"), "test"));
    auto all = velmora::guideManager::running();
    ASSERT_FALSE(all.empty());
    // Held here so that it can still be asked whether it has ended once it is no longer among the
    // running ones.
    auto runner = all.back();
    frames(2);
    // Real touches are used and not open(), because the hook works by deciding which tile may
    // receive a touch.
    tap(s->tiles[0]->button()->getNode());
    advance(0.5);
    EXPECT_TRUE(opened.empty()) << "another tile takes no touch";
    EXPECT_FALSE(runner->ended());
    tap(s->tiles[2]->button()->getNode());
    advance(0.5);
    EXPECT_TRUE(runner->ended());
    EXPECT_EQ(opened, std::vector<std::string>{"teamerscoop"});
}

}  // namespace
