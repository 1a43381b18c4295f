// The campaign modules against the scripted game server: stage ids built and
// read, progress and the national stages it opens, the continent rule, the
// stage order test, the commands' fields, the activity counts and what
// clear forgets; the second campaign module's positions and level check.

#include <gtest/gtest.h>

#include "ClubFixture.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/level1.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/shared/createConfirm.hpp"

namespace {

using clubtest::json;
using engine::Value;
using velmora::Error;
namespace level = velmora::level;
namespace level1 = velmora::level1;
namespace createConfirm = velmora::createConfirm;

class CampaignTest : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        server().loadScript(fixture("campaign.json"));
    }
    // Scripts one progress reply and fetches it, so the module holds it on return. The ASSERT
    // leaves this helper alone, not the calling test, so a failed fetch is reported while the
    // caller runs on.
    void progressOf(const std::string& retval) {
        server().answer("level.getprogress", json(R"({"retval": )" + retval + "}"));
        ASSERT_FALSE(settle([](auto cb) { level::reqProgress(cb); }));
    }
    static void setLevel(long long lv) { velmora::userInfo::record().set("lv", lv); }
    // The keys of the last message of a command, beside its name and number.
    std::vector<std::string> fieldsOf(const std::string& cmd) {
        std::vector<std::string> keys;
        const auto* req = server().last(cmd);
        // A command that was never sent gives one odd entry instead of an empty list, so comparing
        // with an empty list proves that the command went out without fields.
        if (!req) return {"never sent"};
        req->body.asTable()->forEach([&](const Value& k, const Value&) {
            if (k != Value("cmd") && k != Value("seqid")) keys.push_back(k.asString());
        });
        return keys;
    }
};

// An id is read by its digits: kind, degree, three for the country and three for the index.
// 12315007 is kind 1, degree 2, country 315, index 7, and the continent is 315 / 100 = 3. Index 11
// marks a country's national stage; 1 to 10 are its club stages.
TEST_F(CampaignTest, StageIdsAreBuiltAndReadForEveryForm) {
    struct Case {
        int degree, country, index;
        level::StageId id;
        bool nation;
    } cases[] = {
        {1, 101, 1, 11101001, false}, {2, 315, 7, 12315007, false}, {3, 535, 10, 13535010, false},
        {1, 101, 11, 11101011, true}, {3, 529, 11, 13529011, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(level::buildStageId(c.degree, c.country, c.index), c.id);
        auto parts = level::readStageId(c.id);
        ASSERT_TRUE(parts) << c.id;
        EXPECT_EQ(parts->kind, 1);
        EXPECT_EQ(parts->degree, c.degree);
        EXPECT_EQ(parts->continent, c.country / 100);
        EXPECT_EQ(level::getCountryId(c.id), c.country);
        EXPECT_EQ(level::getStageIndex(c.id), c.index);
        EXPECT_EQ(level::isNationStage(c.id), c.nation) << c.id;
    }
    // Activity stages: the tier and the club or national-team challenge.
    for (level::StageId id : {21101001LL, 25105005LL, 21201001LL, 25205005LL}) {
        auto parts = level::readStageId(id);
        ASSERT_TRUE(parts) << id;
        EXPECT_EQ(parts->kind, 2);
        // The second digit is the tier: 25105005 / 1000000 is 25, and 25 % 10 is 5. It reaches 5
        // here, while a campaign degree ends at 3.
        EXPECT_EQ(parts->degree, id / 1000000 % 10);
        EXPECT_FALSE(level::isNationStage(id));
    }
    // Ids of no known form are refused with their reason, never read past their digits.
    struct Bad {
        level::StageId id;
        const char* why;
    } bad[] = {
        {1110101, "is not eight digits"},
        {111010011, "is not eight digits"},
        {14101001, "has no degree 1 to 3"},
        {11108001, "names no country"},
        {11601001, "names no country"},
        {11101012, "has no stage index 1 to 11"},
        {11101000, "has no stage index 1 to 11"},
        {11101101, "has no stage index 1 to 11"},
        {26101001, "is no activity stage"},
        {21301001, "is no activity stage"},
        {31101001, "is neither a campaign nor an activity stage"},
    };
    // The reason comes back through the optional pointer, with the id in front: 14101001 gives
    // "stage id 14101001 has no degree 1 to 3". getCountryId takes no such pointer and answers
    // nullopt for the same ids.
    for (const auto& b : bad) {
        std::string why;
        EXPECT_FALSE(level::readStageId(b.id, &why)) << b.id;
        EXPECT_EQ(why, "stage id " + std::to_string(b.id) + " " + b.why);
        EXPECT_EQ(level::getCountryId(b.id), std::nullopt);
    }
    EXPECT_TRUE(logContains("level: stage id 31101001 is neither"));
}

// A degree's progress is a single stage id, and the opening rules are comparisons with it. With
// 11102001 held, country 101 lies behind and 102 is under way, while degree 3 has no id and so
// opens nothing.
TEST_F(CampaignTest, ProgressOpensTheNationalStagesByTheRule) {
    EXPECT_EQ(level::getLevelId(1), std::nullopt);
    ASSERT_FALSE(settle([](auto cb) { level::reqProgress(cb); }));
    EXPECT_EQ(fieldsOf("level.getprogress"), std::vector<std::string>{});
    EXPECT_EQ(level::getLevelId(1), 11102001);
    EXPECT_EQ(level::getInitCountryId(1), 102);
    EXPECT_EQ(level::getAreaId(), 1);
    EXPECT_EQ(level::getLevelId(2), 12101001) << "ids arrive as digits too";
    EXPECT_EQ(level::getLevelId(3), std::nullopt);
    // 11101010 < 11102001: 101's national stage is open, 102's is not.
    EXPECT_TRUE(level::isNationOpen(1, 101));
    EXPECT_FALSE(level::isNationOpen(1, 102));
    EXPECT_FALSE(level::isNationOpen(3, 101));
    EXPECT_TRUE(level::isNationCleared(1, 101));
    EXPECT_FALSE(level::isNationCleared(2, 101));
    // The country maps: every button of a passed country, the reached ones of the progress country.
    EXPECT_EQ(level::shownStageCount(1, 101), 10);
    // The progress id 11102001 ends in index 1, so 102 shows one button; 103 lies beyond it and
    // shows none.
    EXPECT_EQ(level::shownStageCount(1, 102), 1);
    EXPECT_EQ(level::shownStageCount(1, 103), 0);
    EXPECT_EQ(level::shownStageCount(3, 101), 0);
    // Moving progress to 11103004 gives country 103 four buttons. Continent 2 stays locked, since
    // progress has not reached it.
    progressOf(R"({"normal": {"continent": 1, "nation": 103, "id": 11103004}})");
    EXPECT_EQ(level::shownStageCount(1, 103), 4);
    EXPECT_FALSE(level::isContinentLocked(1));
    EXPECT_TRUE(level::isContinentLocked(2));

    // A damaged reply keeps what was held.
    server().answer("level.getprogress", json(R"({"retval": {"normal": {"continent": 1, "nation": 102, "id": "x"}}})"));
    // The reply is well formed except for the id "x". It has to be read in full before it replaces
    // the old one, or country 102 could end up beside the stage id of 103.
    Error err = settle([](auto cb) { level::reqProgress(cb); });
    EXPECT_TRUE(err.isText()) << "the reader's error reaches the caller";
    EXPECT_EQ(level::getLevelId(1), 11103004);
}

// Two things can refuse a continent: progress that has not reached it in that degree, and a player
// level below its opening level. The locked cases run at levels 50 and 60, so a high level doesn't
// make up for missing progress. The pair at levels 4 and 5 shows that the limit itself already
// opens.
TEST_F(CampaignTest, OpeningAContinentAnswersItsRefusal) {
    struct Case {
        int continent, degree;
        const char* progress;  // the retval of "level.getprogress"
        long long lv;
        std::optional<level::Refusal::Kind> kind;
        const char* text;
    } cases[] = {
        {2, 1, R"({"normal": {"continent": 1, "nation": 107, "id": 11107005}})", 50, level::Refusal::Locked,
         "关卡难度未解锁!"},
        {1, 2, R"({"hard": {"continent": 1, "nation": 101, "id": 12101001}})", 4, level::Refusal::LevelTooLow,
         "5级开启！"},
        {1, 2, R"({"hard": {"continent": 1, "nation": 101, "id": 12101001}})", 5, std::nullopt, ""},
        {1, 3, R"({"normal": {"continent": 1, "nation": 101, "id": 11101001}})", 60, level::Refusal::Locked,
         "关卡难度未解锁!"},
        {2, 1, R"({"normal": {"continent": 2, "nation": 208, "id": 11208001}})", 5, std::nullopt, ""},
        {6, 1, R"({"normal": {"continent": 2, "nation": 208, "id": 11208001}})", 50, level::Refusal::Locked,
         "关卡难度未解锁!"},
    };
    for (const auto& c : cases) {
        progressOf(c.progress);
        setLevel(c.lv);
        auto refusal = level::openContinent(c.continent, c.degree);
        // Refusal and expectation must agree on being present, and the ASSERT ends the test if
        // not; past the continue, *c.kind is therefore known to hold a value.
        ASSERT_EQ(refusal.has_value(), c.kind.has_value()) << c.continent << "/" << c.degree;
        if (!refusal) continue;
        EXPECT_EQ(refusal->kind, *c.kind);
        EXPECT_EQ(refusal->text, c.text);
        EXPECT_EQ(refusal->mode, 6);
    }
    // Opening another continent forgets the chosen country and stage; the same one keeps them.
    progressOf(R"({"normal": {"continent": 2, "nation": 208, "id": 11208003}})");
    // Level 30 and progress in continent 2 let both continents open in degree 1, so what changes
    // below comes from the change of continent and not from a refusal.
    setLevel(30);
    level::setChallAreaId(1);
    level::setChallMode(1);
    level::setChallCountryId(101);
    level::setChallLevelId(11101004);
    EXPECT_FALSE(level::openContinent(1, 1));
    EXPECT_EQ(level::getChallLevelId(), 11101004);
    EXPECT_FALSE(level::openContinent(2, 1));
    auto choice = level::getChallLevel();
    // The area and mode survive: openContinent(2, 1) drops the country and stage but leaves the
    // area at 1, so setting the new area is left to setChallAreaId.
    EXPECT_EQ(choice.area, 1);
    EXPECT_EQ(choice.mode, 1);
    EXPECT_EQ(choice.country, std::nullopt);
    EXPECT_EQ(choice.stage, std::nullopt);
    EXPECT_EQ(level::continentsInfo()[4], "       掉落\n C级陪练球员\n皇家国足战靴");
    // The last two digits of a country don't restart at 01 in a new continent: continent 5 starts
    // at country 529, which in degree 3 gives 13529001.
    EXPECT_EQ(level::continentsLevelStart(5, 3)->firstStage, 13529001);
    EXPECT_EQ(level::continentsLevelStart(3, 2)->openLv, 25);
}

// The answer is true when the new stage lies at least two places after the chosen one in the
// degree's order. From 11101003, stage 005 passes and 004 doesn't. The order crosses countries:
// after 11101009 come 11101010 and 11102001, so that is two places as well. An id outside the
// order, such as a national stage, an activity stage or one of another degree, gives false.
TEST_F(CampaignTest, TheChosenStageStaysOnlyFromTwoPlacesBehind) {
    struct Case {
        int degree;
        std::optional<level::StageId> chosen;
        level::StageId id;
        bool keep;
    } cases[] = {
        {1, 11101003, 11101004, false},     {1, 11101003, 11101005, true},  {1, 11101003, 11101003, false},
        {1, 11101005, 11101003, false},     {1, 11101009, 11102001, true},  {1, 11101011, 11102001, false},
        {1, std::nullopt, 11101005, false}, {2, 11101003, 11101005, false}, {1, 11101003, 11101012, false},
        {1, 21101001, 11101005, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(level::isChangeLevel(c.degree, c.chosen, c.id), c.keep)
            << c.chosen.value_or(0) << " -> " << c.id << " in degree " << c.degree;
    // 35 countries times 10 stages is 350. National stages have no place in the order, which is
    // why 11101011 doesn't count as a predecessor above.
    EXPECT_EQ(level::campaignOrder(1).size(), 350u) << "ten club stages of each of the 35 countries";
    EXPECT_EQ(level::getCountryLevelIds(1, 102, 3).front(), 13102001);
    EXPECT_EQ(level::getCountryLevelId(1, 101, 2, 10), 12101010);
    EXPECT_EQ(level::getCountryLevelId(1, 101, 2, 11), std::nullopt);
    EXPECT_TRUE(level::getCountryLevelIds(1, 208, 1).empty()) << "208 is no country of continent 1";
    EXPECT_EQ(level::getLevelData(11101011).get("name"), Value("绿野国家队"));
    // A stage with no settings file gives nil and logs the path it tried, so a caller has to test
    // for nil before reading fields.
    EXPECT_TRUE(level::getLevelData(11101012).isNil());
    EXPECT_TRUE(logContains("res://settings/stage/stage_11101012.json"));
    EXPECT_EQ(level::getboxInfo().length(), 3u);
}

TEST_F(CampaignTest, CommandsSendTheirFields) {
    EXPECT_FALSE(settle([](auto cb) { level::reqStart(cb); }));
    EXPECT_EQ(fieldsOf("level.start"), std::vector<std::string>{}) << "no argument record";
    EXPECT_TRUE(server().last("level.start")->body.get("seqid").isNumber());

    Value reward;
    EXPECT_FALSE(settle([&](auto cb) {
        // The arguments cross over on the wire: the first, 2, is sent as award and the second, the
        // country 315, as index. The callback stores the reward and hands its error to cb, which
        // is what settle waits for.
        level::reqProgressAward(2, 315, [&, cb](const Error& e, const Value& r) {
            reward = r;
            cb(e);
        });
    }));
    const auto* sent = server().last("level.getLvProgressAward");
    EXPECT_EQ(sent->body.get("index"), Value(315));
    EXPECT_EQ(sent->body.get("award"), Value(2));
    EXPECT_EQ(reward.get("gold"), Value(5000));

    // The box record: a key that is no country is skipped with a log line; the award changed nothing.
    level::Boxes boxes;
    EXPECT_FALSE(settle([&](auto cb) {
        level::reqProgressState([&, cb](const Error& e, const level::Boxes& b) {
            boxes = b;
            cb(e);
        });
    }));
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(level::getLevelProgress(102, 1), 1);
    EXPECT_EQ(level::getLevelProgress(101, 2), -1);
    EXPECT_EQ(level::getLevelProgress(103, 1), std::nullopt);
    EXPECT_TRUE(logContains("level: skipped the country \"north\""));
    // An error reaches the callback as an error, never as a record; the boxes stay.
    server().answer("level.getLvProgressState", json(R"({"err": 4321})"));
    EXPECT_EQ(settle([](auto cb) { level::reqProgressState([cb](const Error& e, const level::Boxes&) { cb(e); }); }),
              Error(4321));
    EXPECT_EQ(level::getLevelProgress(102, 1), 1);

    // Preparing: the campaign fields; the record is held; a record that fails its check is an error and holds nothing.
    Value input = clubtest::fixtureJson("match/input.json");
    Value answer = Value::table();
    answer.set("retval", input);
    server().answer("level.prepare", answer);
    EXPECT_FALSE(settle([](auto cb) {
        level::reqPrepare(1, 102, 1, 11102001, [cb](const Error& e, const level::MatchRecord&) { cb(e); });
    }));
    EXPECT_EQ(server().last("level.prepare")->body.get("nation"), Value(102));
    EXPECT_EQ(server().last("level.prepare")->body.get("id"), Value(11102001));
    auto held = level::getSerLeveData();
    // Without this, two empty results would satisfy the comparison at the end of the test.
    ASSERT_TRUE(held);
    answer.set("retval", clubtest::fixtureJson("match/malformed.json").get("unknown formation"));
    server().answer("level.prepare", answer);
    EXPECT_TRUE(settle([](auto cb) {
        level::reqPrepare(6, 1, 1, 21101001, [cb](const Error& e, const level::MatchRecord&) { cb(e); });
    }));
    EXPECT_EQ(level::getSerLeveData(), held);
}

TEST_F(CampaignTest, ActivityCountsAndWhatClearForgets) {
    level::setTheTrebleTimes("23103003", 1);
    EXPECT_EQ(level::getActCount(23103003), 1) << "a stage without a count counts up from 0";
    ASSERT_FALSE(
        settle([](auto cb) { level::getTheTrebleTimes([cb](const Error& e, const level::Counts&) { cb(e); }); }));
    EXPECT_EQ(level::activityCounts().size(), 2u);
    EXPECT_TRUE(logContains("level: skipped the activity stage \"x22\""));
    EXPECT_EQ(level::getActCount(21101001), 3);
    // Three of three challenges are used, so the stage refuses with a text; one still below its
    // limit gives nullopt. 22102002 stands at 1 after the fetch, so adding 2 brings it to 3/3.
    EXPECT_EQ(level::actStageRefusal(21101001), std::string("您的挑战次数已用完，请明天再来挑战!"));
    EXPECT_EQ(level::actCountText(21101001), "3/3");
    EXPECT_EQ(level::actStageRefusal(22102002), std::nullopt);
    level::setTheTrebleTimes("22102002", 2);
    EXPECT_EQ(level::actCountText(22102002), "3/3");
    EXPECT_EQ(level::getActCount(23103003), 0) << "the fetch replaced the counts";

    // Progress, counts and choices are filled first, since the checks after clear would otherwise
    // pass on a module that was empty anyway.
    ASSERT_FALSE(settle([](auto cb) { level::reqProgress(cb); }));
    level::setChallAreaId(6);
    level::setChallLevelId(21101001);
    level::clear();
    EXPECT_EQ(level::getLevelId(1), std::nullopt);
    EXPECT_FALSE(level::isNationCleared(1, 101));
    EXPECT_TRUE(level::activityCounts().empty());
    EXPECT_EQ(level::getChallAreaId(), std::nullopt);
    EXPECT_TRUE(level::getcLeveLIndex().empty());
}

// This module counts stages by their place in a degree's order, ten to a country, so 11102010 is
// 10 + 10 = 20 and 12102001 is 11. National stages stand apart at 1000 plus the country's number
// in order, so 13102011 is 1002. An id of another degree, or one that is no stage, has no
// position.
TEST_F(CampaignTest, TheSecondModuleAddressesStagesByPosition) {
    struct Case {
        int degree;
        level::StageId id;
        std::optional<long long> position;
    } cases[] = {
        {1, 11101001, 1},    {1, 11102010, 20},           {2, 12102001, 11},           {1, 11101011, 1001},
        {3, 13102011, 1002}, {1, 12101001, std::nullopt}, {1, 11101012, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(level1::positionOf(c.degree, c.id), c.position) << c.id;
        if (c.position) {
            EXPECT_EQ(level1::stageAt(c.degree, *c.position), c.id);
        }
    }
    EXPECT_EQ(level1::getLevelData(1, 11101011).get("name"), Value("绿野国家队"));

    // Starting sends the position, a national stage's at 1000 + n.
    EXPECT_FALSE(settle([](auto cb) { level1::reqStart(12102011, 2, cb); }));
    EXPECT_EQ(server().last("level.start")->body.get("id"), Value(1002));
    EXPECT_EQ(server().last("level.start")->body.get("degree"), Value(2));

    // Below the stage's level: its level with the text, nothing sent.
    setLevel(5);
    // The refusal happens on the client: the stage needs level 11 and the player has 5. The error
    // is marked as already shown, so a caller can tell not to open a second dialog.
    Error err =
        settle([](auto cb) { level1::reqPrepare(3, 3, [cb](const Error& e, const level::MatchRecord&) { cb(e); }); });
    EXPECT_TRUE(velmora::netHelper::alreadyShown(err));
    auto open = createConfirm::showing();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->text(), "11级开启");
    EXPECT_EQ(open[0]->kind(), 6);
    EXPECT_EQ(requests("level.prepare"), 0);

    Value id;
    EXPECT_FALSE(settle([&](auto cb) {
        level1::startActLevel(Value(21101001), [&, cb](const Error& e, const Value& r) {
            id = r.get("ok");
            cb(e);
        });
    }));
    EXPECT_EQ(server().last("level.startActLevel")->body.get("id"), Value(21101001));
    EXPECT_EQ(id, Value(1));

    // Progress by positions; the getters give what they hold; a claimed box reads 1.
    server().answer("level.getprogress", json(R"({"retval": {"normal": [12, 3, 1], "nation": {"1101": 1}}})"));
    EXPECT_FALSE(settle([](auto cb) { level1::reqProgress(cb); }));
    // Position 12 is 10 + 2, the second stage of the second country: 11102002.
    EXPECT_EQ(level1::getNormalLevelId(), 11102002);
    EXPECT_EQ(level1::getNormalLevelIndex(), 12);
    auto daily = level1::getDailDifficultyLevel();
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->position, 3);
    EXPECT_EQ(daily->stage, 11101003) << "the hard position in the normal order";
    EXPECT_EQ(daily->continent, 1);
    EXPECT_EQ(daily->country, 101);
    EXPECT_EQ(level1::getArea(), 1);
    EXPECT_EQ(level1::getCountryId(), 102);
    EXPECT_FALSE(level1::getcLeveLIndex().get("1101").isNil());
    EXPECT_FALSE(
        settle([](auto cb) { level1::reqProgressAward(2, 101, [cb](const Error& e, const Value&) { cb(e); }); }));
    // Award 2 is entry 1 of the country's array, which counts from 0. The claim updates the held
    // boxes itself, with no state request in between.
    EXPECT_EQ(level1::getLevelProgress().at(101)[1], 1);
    level1::setChallCountryId(102);
    level1::setChallLeveIndex(12);
    level1::setDegreeId(1);
    level1::setChallLevelId(11102002);
    level1::setChallAreaNume(1);
    EXPECT_EQ(level1::getChallCountryId(), 102);
    EXPECT_EQ(level1::getChallLeveIndex(), 12);
    EXPECT_EQ(level1::getDegreeId(), 1);
    EXPECT_EQ(level1::getChallLevelId(), 11102002);
    EXPECT_EQ(level1::getChallAreaNume(), 1);
    level1::setTheTrebleTimes("21101001", 2);
    level1::clear();
    EXPECT_EQ(level1::getNormalLevelId(), std::nullopt);
    EXPECT_TRUE(level1::activityCounts().empty());
    EXPECT_EQ(level1::getChallLevelId(), std::nullopt);
}

}  // namespace
