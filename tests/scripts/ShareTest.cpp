/*
 * Drives the share button from offer to outcome against a scripted session server. A button is
 * built under a holder node and tapped. The screenshot's name then crosses the bridge to a
 * scripted WeChat handler, and that handler's answer leads to a reward request, a notice or
 * nothing. The main fixture keeps one headless renderer for its whole suite and sets the system
 * name and channel again before each test. Server answers and the WeChat handler have to be in
 * place before the tap, because the tap starts the chain that uses them.
 */
#include <gtest/gtest.h>

#include "SDKLoginHelper.hpp"
#include "engine/Bridge.hpp"
#include "engine/Files.hpp"
#include "engine/Image.hpp"
#include "engine/Json.hpp"
#include "engine/Platform.hpp"
#include "engine/Renderer.hpp"
#include "launcher/base.hpp"
#include "scripts/createShowShare.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "support/NetFixture.hpp"

namespace {

using engine::Value;
namespace share = velmora::createShowShare;
namespace bridge = engine::bridge;
namespace base = velmora::base;

// A phone build of the sharing channel, with the display rendered offscreen.
class ShareTest : public testsupport::NetFixture {
protected:
    // Opened once for the suite rather than per test. A failed open shows up in SetUp, whose fatal
    // assertion keeps the test body from running with a null renderer.
    static void SetUpTestSuite() { renderer = engine::Renderer::openHeadless(320, 200); }
    // The suite without a display asserts that no renderer is current, so this one has to be
    // released with its own suite.
    static void TearDownTestSuite() { renderer.reset(); }
    void SetUp() override {
        NetFixture::SetUp();
        ASSERT_TRUE(renderer) << "the offscreen display did not open";
        server().loadScript(fixture("session.json"));
        engine::platform::setOsName("android");
        velmora::SDKLoginHelper::setChannel("QiHoo360");
        holder = engine::Node::create();
        agent = eng().root()->newAgent();
    }
    void login() {
        // The optional separates "not called back yet" from "called back without an error": the
        // wait ends once it holds something, and only then is the error itself looked at.
        std::optional<velmora::Error> got;
        base::loginChannel(true, [&](const velmora::Error& e) { got = e; });
        ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
        ASSERT_FALSE(*got);
    }
    // The WeChat service answers every share with this result, on a later frame.
    void shareAnswers(const std::string& result) {
        // The result is captured by value because the handler outlives this call. Argument 0 is
        // the file to share and argument 1 the callback that takes the answer.
        bridge::registerHandler("WeiXinShare", "share2Circle", [this, result](std::span<const Value> args) {
            sharedFile = args[0].asString();
            Value cb = args[1];
            // The callback is held in its own Value because the span of arguments is only good
            // until the handler returns, and the answer is sent on the next tick.
            eng().root()->nextTick([cb, result] { cb.call({Value(result)}); });
            return Value();
        });
    }
    // Texts of the confirm dialogs now on show, in their order, so a test can compare the whole
    // list and catch an extra dialog as well as a missing one.
    std::vector<std::string> notices() {
        std::vector<std::string> out;
        for (auto& d : velmora::createConfirm::showing()) out.push_back(d->text());
        return out;
    }
    static std::unique_ptr<engine::Renderer> renderer;
    engine::Node::Ptr holder;
    engine::Agent::Ptr agent;
    std::string sharedFile;
};
std::unique_ptr<engine::Renderer> ShareTest::renderer;

// Milestones are particular values, not thresholds: for "lvup" 30 and 70 offer the button while 35
// and 80 do not. An unknown kind offers nothing.
TEST_F(ShareTest, TheButtonIsOfferedAtTheMilestonesOfItsKindOnly) {
    struct Case {
        const char* kind;
        long long value;
        bool offered;
    } cases[] = {{"lvup", 30, true},    {"lvup", 35, false},    {"lvup", 70, true},      {"lvup", 80, false},
                 {"deal", 5, true},     {"deal", 4, false},     {"awake", 1, true},      {"scoop", 5, true},
                 {"breaked", 1, true},  {"formlvup", 50, true}, {"formlvup", 60, false}, {"tacticlvup", 10, true},
                 {"addSign", 28, true}, {"gameEnd", 3, true},   {"gameEnd", 2, false},   {"nosuchkind", 1, false}};
    for (const auto& c : cases) {
        // A new node for each case, so the number of children counts the buttons of that one call:
        // 1 when offered, 0 when not.
        auto node = engine::Node::create();
        share::shareBt(agent, node, c.kind, c.value);
        EXPECT_EQ(node->children().size(), c.offered ? 1u : 0u) << c.kind << " " << c.value;
    }
}

TEST_F(ShareTest, OnlyPhoneBuildsOfTheSharingChannelOfferIt) {
    struct Case {
        const char* os;
        const char* channel;
        bool offered;
    } cases[] = {{"win32", "QiHoo360", false}, {"android", "BaiDu", false}, {"ios", "QiHoo360", true}};
    for (const auto& c : cases) {
        engine::platform::setOsName(c.os);
        velmora::SDKLoginHelper::setChannel(c.channel);
        auto node = engine::Node::create();
        share::shareBt(agent, node, "lvup", 30);
        EXPECT_EQ(node->children().size(), c.offered ? 1u : 0u) << c.os << " " << c.channel;
    }
    // The loop ends on "ios" and "QiHoo360", so finding a desktop with channel "BaiDu" afterwards
    // shows that the reset undid both overrides.
    engine::resetAll();
    EXPECT_TRUE(engine::platform::isDesktop());
    EXPECT_EQ(velmora::SDKLoginHelper::getChannel(), "BaiDu") << "the build's own channel";
}

TEST_F(ShareTest, ASharedScreenshotIsRewardedAndTheButtonRemoved) {
    login();
    // The account is loaded before the share so that the sums below have a known start: 100 gold
    // plus 500 makes 600, and 1 crystal plus 5 makes 6.
    server().answer("user.getinfo", engine::json::parse(R"({"retval": {"lv": 1, "gold": 100, "crystal": 1}})"));
    bool loaded = false;
    velmora::userInfo::updateUserInfo([&](const velmora::Error&) { loaded = true; });
    ASSERT_TRUE(runUntil([&] { return loaded; }));
    server().answer("other.afterShare", engine::json::parse(R"({"retval": {"gold": 500, "crystal": 5}})"));
    shareAnswers("OK");
    share::shareBt(agent, holder, "lvup", 10);
    auto b = share::button();
    ASSERT_TRUE(b);
    frames(1);  // something drawn to take
    b->tap();
    // This one wait spans the WeChat answer on a later tick, the reward request that follows it
    // and the building of the popup.
    ASSERT_TRUE(runUntil([] { return !velmora::createShowAward::showing().empty(); }));
    EXPECT_EQ(sharedFile, "screenshoot.png");
    EXPECT_FALSE(b->rootNode->alive());
    EXPECT_TRUE(holder->children().empty());
    EXPECT_FALSE(share::button());

    auto popup = velmora::createShowAward::showing()[0];
    // One gift for each currency in the reward, gold and crystal.
    EXPECT_EQ(popup->gifts().size(), 2u);
    EXPECT_EQ(popup->reward().get("gold"), Value(500));
    EXPECT_EQ(velmora::userInfo::getGold(), 600) << "the reward reached the account";
    EXPECT_EQ(velmora::userInfo::getCrystal(), 6);
    EXPECT_FALSE(popup->closable()) << "not during its entrance";
    // One second is enough for the entrance to finish, after which the popup accepts a close.
    advance(1);
    ASSERT_TRUE(popup->closable()) << "a tap closes it once its action has played";
    popup->close();
    EXPECT_TRUE(velmora::createShowAward::showing().empty());

    // The screenshot is a PNG of the whole display.
    auto bytes = engine::files::read(share::kScreenshot);
    ASSERT_TRUE(bytes);
    std::string why;
    auto img = engine::image::decode(*bytes, &why);
    ASSERT_TRUE(img) << why;
    EXPECT_EQ(img->width, renderer->display().width());
    EXPECT_EQ(img->height, renderer->display().height());
}

TEST_F(ShareTest, EveryOtherOutcomeShowsItsNoticeOrNothingAndRemovesTheButton) {
    login();
    struct Case {
        const char* result;  // nullptr: no WeChat service in this build
        std::vector<std::string> notices;
    } cases[] = {
        {"uninstalled", {"微信未安装！"}}, {"tooLowVersion", {"版本过低！"}}, {"cancelled", {}}, {nullptr, {}}};
    for (const auto& c : cases) {
        // Dialogs left by the previous case are dismissed first, otherwise notices() would list
        // them again under this case.
        for (auto& d : velmora::createConfirm::showing()) EXPECT_TRUE(d->press("bt_confirm_0bt_close"));
        advance(0.5);  // their pop-out
        // The handler stays registered from one case to the next, so the case without a service
        // has to take away the one that the "cancelled" case put there.
        if (c.result)
            shareAnswers(c.result);
        else
            bridge::unregisterHandler("WeiXinShare", "share2Circle");
        share::shareBt(agent, holder, "deal", 5);
        auto b = share::button();
        ASSERT_TRUE(b);
        b->tap();
        // The answer comes on a later tick than the tap, so a few frames have to pass before the
        // notices are read.
        frames(3);
        EXPECT_EQ(notices(), c.notices) << (c.result ? c.result : "absent");
        for (auto& d : velmora::createConfirm::showing()) EXPECT_EQ(d->kind(), 6) << "the one-button form";
        EXPECT_FALSE(b->rootNode->alive()) << (c.result ? c.result : "absent");
    }
    EXPECT_TRUE(holder->children().empty());
    // The count covers all four cases together, so a single reward request from any of them would
    // fail here.
    EXPECT_EQ(server().count("other.afterShare"), 0) << "only a share that worked asks for the reward";
}

TEST_F(ShareTest, AFailedRewardRequestShowsNoPopup) {
    login();
    server().answer("other.afterShare", engine::json::parse(R"({"err": 54321})"));
    shareAnswers("OK");
    share::shareBt(agent, holder, "awake", 1);
    share::button()->tap();
    // Waits for the request to be counted, then gives its error answer ten frames to arrive.
    // Without those frames the empty popup list would prove nothing.
    ASSERT_TRUE(runUntil([&] { return server().count("other.afterShare") == 1; }));
    frames(10);
    EXPECT_TRUE(velmora::createShowAward::showing().empty());
    EXPECT_TRUE(holder->children().empty());
}

// Two buttons live under different parents while share::button() names just the newest. Finishing
// the older share must remove its own node and leave that record pointing at the newer button. No
// login is needed, as a cancelled share asks for no reward.
TEST_F(ShareTest, AnOlderButtonsShareLeavesTheNewerButton) {
    shareAnswers("cancelled");
    auto other = engine::Node::create();
    share::shareBt(agent, holder, "lvup", 20);
    // Kept now, because the next shareBt call makes button() return the second one.
    auto first = share::button();
    share::shareBt(agent, other, "lvup", 30);
    auto second = share::button();
    first->tap();
    frames(2);
    EXPECT_FALSE(first->rootNode->alive());
    EXPECT_TRUE(second->rootNode->alive());
    EXPECT_EQ(share::button(), second);
}

// No display to take a picture of: nothing is shared, the button still goes.
class ShareWithoutDisplayTest : public testsupport::EngineFixture {};

TEST_F(ShareWithoutDisplayTest, NoScreenshotMeansNoShare) {
    ASSERT_EQ(engine::Renderer::current(), nullptr);
    engine::platform::setOsName("android");
    velmora::SDKLoginHelper::setChannel("QiHoo360");
    auto holder = engine::Node::create();
    share::shareBt(eng().root(), holder, "lvup", 10);
    share::button()->tap();
    // Checked straight after the tap with no frame in between: when the picture cannot be taken,
    // the button goes within the tap itself.
    EXPECT_TRUE(holder->children().empty());
    EXPECT_TRUE(logContains("Cannot write uri data://screenshoot.png"));
    // No WeChat handler is registered here, so the bridge's record of calls is searched to show
    // that none was attempted.
    for (const auto& c : bridge::calls()) EXPECT_NE(c.className, "WeiXinShare");
}

}  // namespace
