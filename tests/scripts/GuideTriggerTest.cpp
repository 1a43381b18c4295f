// The tutorial's triggers and completion marks against the scripted server:
// which guide starts from which completion map, and what a mark sends.

#include <gtest/gtest.h>

#include "ClubFixture.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/guide/guideTriggerColl.hpp"
#include "scripts/logic/userInfo.hpp"

namespace {

namespace gm = velmora::guideManager;
using engine::Value;

class GuideTrigger : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        velmora::global::load();
        velmora::sysfonts::load();
    }
    void useMap(const std::string& name) {
        velmora::userInfo::clear();
        server().answer("user.guideinfo", clubtest::fixtureJson("guideinfo.json").get(name));
    }
    // The guides the triggers started (a guide's start is reported; one whose
    // first step cannot run here stops at once, but it started).
    std::vector<long long> startedBy(const std::vector<std::pair<long long, long long>>& triggers) {
        std::vector<long long> started;
        for (auto [g, p] : triggers) {
            auto before = sentOf("event_2").size();
            int asked = server().count("user.guideinfo");
            gm::guideTrigger(g, p);
            runUntil([&] {
                return velmora::userInfo::getGuideIndex().isTable() || server().count("user.guideinfo") > asked;
            });
            frames(5);
            auto now = sentOf("event_2");
            for (auto i = before; i < now.size(); ++i)
                if (now[i].label == "开启新手引导") started.push_back(std::stoll(now[i].key.asString()));
        }
        gm::stopAll();
        return started;
    }
};

TEST_F(GuideTrigger, AGuideStartsOnlyWhenItsPrerequisiteIsDoneAndItIsNot) {
    struct Case {
        const char* map;
        std::vector<std::pair<long long, long long>> triggers;
        std::vector<long long> started;
    };
    const Case cases[] = {
        {"empty", {{1, 0}}, {1}},
        {"empty", {{3, 2}, {4, 3}}, {}},
        {"guide2done", {{1, 0}, {3, 2}, {4, 3}, {5, 4}}, {3}},
        // A level-2 win after guide 5: 201 marks 6 before the trigger of 6 runs.
        {"textValues", {{201, 0}, {2, 0}, {6, 5}}, {201}},
        // Text ids and values count; a false or null value is absent.
        {"textValues", {{1, 0}, {3, 2}}, {3}},
        {"falseValue", {{1, 0}, {3, 2}, {4, 3}}, {1, 3}},
        // The stage map shown twice at the first club stage, guide 15 not done.
        {"empty", {{11, 0}, {11, 0}}, {11, 11}},
        {"failing", {{1, 0}}, {}},
    };
    // The stadium's skill options name a guide and no prerequisite: nothing starts.
    useMap("empty");
    auto before = sentOf("event_2").size();
    gm::guideTrigger(12, std::nullopt);
    frames(30);
    EXPECT_EQ(sentOf("event_2").size(), before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        useMap(c.map);
        EXPECT_EQ(startedBy(c.triggers), c.started);
    }
}

TEST_F(GuideTrigger, WithTheSwitchOffNoGuideEverStarts) {
    useMap("empty");
    velmora::debugcfg::current().guide = false;
    EXPECT_TRUE(startedBy({{1, 0}, {11, 0}}).empty());
    EXPECT_FALSE(gm::check(eng().root(), 1));
}

TEST_F(GuideTrigger, AMarkIsLocalAtOnceAndTheConfirmedOneIsReported) {
    useMap("empty");
    ASSERT_EQ(startedBy({{1, 0}}), std::vector<long long>{1});
    EXPECT_EQ(sentOf("event_2").size(), 1u);
    EXPECT_EQ(sentOf("event_2")[0].label, "开启新手引导");
    EXPECT_EQ(sentOf("event_2")[0].value, Value("开启引导第1步"));
    server().answer("user.guidedone", clubtest::json(R"({"retval": 1})"));
    velmora::userInfo::guidedone(Value(2));
    EXPECT_EQ(velmora::userInfo::getGuideIndex().get("2"), Value(1)) << "marked before the reply";
    EXPECT_EQ(requests("user.guidedone", 1), 1);
    EXPECT_EQ(server().last("user.guidedone")->body.get("idx"), Value(2));
    ASSERT_EQ(sentOf("event_2").size(), 2u);
    EXPECT_EQ(sentOf("event_2")[1].label, "结束新手引导");
    EXPECT_EQ(sentOf("event_2")[1].value, Value("结束引导第2步"));
    // A failed mark keeps the local one and reports nothing.
    server().answer("user.guidedone", clubtest::json(R"({"err": 500})"));
    velmora::userInfo::guidedone(Value(3));
    requests("user.guidedone", 2);
    EXPECT_EQ(velmora::userInfo::getGuideIndex().get("3"), Value(1));
    EXPECT_EQ(sentOf("event_2").size(), 2u);
    // The triggers read the map with the local marks.
    EXPECT_EQ(startedBy({{3, 2}, {4, 3}}), std::vector<long long>{4});
}

TEST_F(GuideTrigger, TheCompletionMapIsReadAtTheEdge) {
    auto done = velmora::guideTriggerColl::doneGuides(
        clubtest::json(R"({"1": 1, "201": "x", "7": false, "x1": 1, "1302": 0})"));
    EXPECT_EQ(done, (std::set<long long>{1, 201, 1302})) << "0 is a mark: only false and null are absent";
    EXPECT_TRUE(velmora::guideTriggerColl::doneGuides(Value("nope")).empty());
}

}  // namespace
