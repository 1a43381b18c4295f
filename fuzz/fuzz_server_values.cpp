// Any JSON value (freshly decoded for each use, as each message is) where the server's values go: as the reply (whole
// and as "retval") of every data module's command (the card, equipment, item, line-up and tactic commands over held
// sample cards; the campaign, mail, arena and quest commands) and as a match input record, as
// the content of every push, as the reward record of the award popup and the value or kind of a reward tile, and as the
// account record the local operations then work on. Each stage starts on a fresh engine. No request goes unanswered for
// ever, every callback that promises one call gets exactly one, and no reply sets off requests without end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "engine/Engine.hpp"
#include "engine/Json.hpp"
#include "launcher/base.hpp"
#include "scripts/logic/achievement.hpp"
#include "scripts/logic/arena.hpp"
#include "scripts/logic/autoRecSerMsg.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/dailyQuest.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/friends.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/item.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/level1.hpp"
#include "scripts/logic/mail.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/others.hpp"
#include "scripts/logic/passskill.hpp"
#include "scripts/logic/tactics.hpp"
#include "scripts/logic/train.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/createShowAward.hpp"
#include "scripts/ui/shared/createConfirm.hpp"

using engine::Value;
namespace netHelper = velmora::netHelper;
namespace userInfo = velmora::userInfo;
namespace award = velmora::createShowAward;
namespace component = velmora::component;

namespace {

// Stands in for the connection: answers every request once, later, with
// what `answer` makes of it. The replies go out in order from drain().
struct FakeServer {
    std::function<Value(const std::string& cmd)> answer;
    std::deque<std::pair<Value, netHelper::ReplyFn>> due;
    int requests = 0;

    ~FakeServer() { netHelper::setTransport(nullptr); }
    void install() {
        netHelper::setTransport([this](const std::string& cmd, const Value&, netHelper::ReplyFn reply) {
            ++requests;
            due.emplace_back(answer(cmd), std::move(reply));
        });
    }
    void drain() {
        // A reply may ask again, but a handful of requests is all any command starts.
        for (int n = 0; !due.empty(); ++n) {
            if (n > 64) __builtin_trap();
            auto [reply, fn] = std::move(due.front());
            due.pop_front();
            fn(reply);
        }
    }
};

void fresh() {
    fuzzsupport::dataRoot();
    engine::resetAll();
}

// Each message the client receives is decoded afresh; nothing shares its tables.
using Make = std::function<Value()>;

Value retvalOf(const Value& v) {
    Value r = Value::table();
    r.set("retval", v);
    return r;
}

Value goodAccount() {
    return engine::json::parse(
        R"({"userid": 1001, "lv": 5, "nexp": 10, "gold": 1000, "crystal": 500, "energy": 30,
            "energyMax": 100, "vip": 1, "buyEnergyTimes": 0, "name": "测试队", "resId": 1})");
}

// Loads the record through "user.getinfo" as the client does after login.
void loadAccount(FakeServer& server, const Make& record) {
    server.answer = [record](const std::string&) { return retvalOf(record()); };
    int calls = 0;
    userInfo::updateUserInfo([&](const velmora::Error&) { ++calls; });
    server.drain();
    if (calls != 1) __builtin_trap();
}

// No unread counter goes below 0, whatever the messages said.
void checkCounters() {
    namespace counts = velmora::getNewApplyMsg;
    for (auto n : {counts::getNewFriendCount(), counts::getNewMailCount(), counts::getNewEnergyCount(),
                   counts::getNewQuestAwardCount()})
        if (n && *n < 0) __builtin_trap();
    if (counts::getNewCardCount() < 0) __builtin_trap();
}

// A gain never lowers the level, and the level it gives is the account's.
void levelUp(double gained) {
    long long before = userInfo::getLV();
    long long after = userInfo::getLevelUp(gained);
    if (after != userInfo::getLV()) __builtin_trap();
    if (gained > 0 && after < before) __builtin_trap();
}

template <class F>
void once(FakeServer& server, F&& send) {
    int calls = 0;
    send([&calls](auto&&...) { ++calls; });
    server.drain();
    if (calls != 1) __builtin_trap();
}

// The card, equipment and item commands, with cards and items of the packaged sample data held.
void clubCommands(FakeServer& server) {
    namespace cards = velmora::cards;
    namespace equip = velmora::equip;
    for (const char* r : {R"({"id": 5110003, "uuid": 1, "equips": [5, 0, 0, 0], "pskill": {"10003": {"lv": 2}}})",
                          R"({"id": 3110016, "uuid": 2})", R"({"id": 7000001, "uuid": 3})"})
        cards::insertMyCard(engine::json::parse(r));
    equip::insertMyEquips(engine::json::parse(R"({"id": 3010001, "uuid": 5, "attrs": [1, 3], "belong": 1})"));
    once(server, [](auto cb) { equip::getList([cb](const velmora::Error& e, const equip::Store&) { cb(e); }); });
    equip::clear();
    once(server, [](auto cb) { equip::getList([cb](const velmora::Error& e, const equip::Store&) { cb(e); }); });
    equip::refreshList();
    server.drain();
    once(server, [](auto cb) { cards::updateCardList(cb); });
    for (const char* r : {R"({"id": 5110003, "uuid": 1, "equips": [5, 0, 0, 0]})", R"({"id": 3110016, "uuid": 2})",
                          R"({"id": 3110016, "uuid": 4})"})
        cards::insertMyCard(engine::json::parse(r));
    once(server, [](auto cb) { cards::eatCard(1, {2}, cb); });
    once(server, [](auto cb) { cards::breakth(1, 4, cb); });
    once(server, [](auto cb) { cards::intsy(1, {}, cb); });
    once(server, [](auto cb) { cards::awake(1, {3}, cb); });
    once(server, [](auto cb) { cards::sell(cb, {2}); });
    once(server, [](auto cb) { cards::lottery(cb, 2); });
    once(server, [](auto cb) { cards::batchLottery(cb); });
    once(server, [](auto cb) { cards::guidelottery(cb, 1); });
    once(server, [](auto cb) { cards::refreshCardListInfo({1, 2}, cb); });
    once(server, [](auto cb) { equip::equip(cb, 1, 5); });
    if (auto card = cards::getCards(1); card && !card->equips().empty() && card->equips()[0] != 0)
        once(server, [](auto cb) { equip::unequip(cb, 1, 1); });
    once(server, [](auto cb) { equip::sellEquip(5, cb); });
    once(server, [](auto cb) { velmora::item::getItemsInfo(cb); });
    once(server, [](auto cb) { velmora::item::getContractNum(1, cb); });
    velmora::item::consumeContractNum(1, 1);
    once(server, [](auto cb) { velmora::passskill::getCardPassSkill(1, cb); });
    server.drain();
    // Whatever came, every card held shows numbers.
    for (const auto& card : cards::getMyCards()) (void)card->att(), (void)card->price();
}

// The line-up and tactic commands over the cards held, then the figures of whatever line-up they left, and the
// value as a match record: refused with a record error, or read whole and then drawn and rated.
void lineUpCommands(FakeServer& server, const Make& v) {
    namespace formation = velmora::formation;
    namespace tactics = velmora::tactics;
    formation::clear();
    once(server, [](auto cb) { formation::getFormationInfo(cb); });
    (void)formation::checkCardInFormation(1);
    server.drain();
    once(server, [](auto cb) { formation::setFormationInfo(cb, 442, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); });
    once(server, [](auto cb) { formation::changePos(cb, 2, 11); });
    once(server, [](auto cb) { formation::getFormationLv(cb); });
    once(server, [](auto cb) { formation::addformexp(433, cb); });
    once(server, [](auto cb) { formation::getFormData(3, cb); });
    once(server, [](auto cb) { tactics::getTacticData(cb); });
    once(server, [](auto cb) { tactics::changeTactic(1002, cb); });
    once(server, [](auto cb) { tactics::updataTactic(1003, cb); });
    (void)formation::getFightAndLeader(), (void)formation::diffLeader();
    (void)formation::combatAttribute(formation::getFormationData());
    (void)tactics::getNowTactic(), (void)tactics::getTacticLv(2);
    try {
        auto record = velmora::match::readMatchInput(v());
        for (const auto* team : {&record.player, &record.enemys}) {
            if (team->roles.size() != 11) __builtin_trap();
            (void)formation::createSmallMapData(*team), (void)formation::combatAttribute(team->roles);
        }
        velmora::match::applySceneEdits(record, {"win", "lose"});
        (void)velmora::match::readMatchInput(record.source);
    } catch (const engine::record::Error&) {
    }
}

// The campaign, mail, arena and quest commands (those that send one request per id of a reply are left out: a
// long list of ids asks as many times as it has ids, by design).
void socialCommands(FakeServer& server) {
    namespace level = velmora::level;
    namespace level1 = velmora::level1;
    namespace arena = velmora::arena;
    using velmora::Error;
    once(server, [](auto cb) { level::reqProgress(cb); });
    once(server, [](auto cb) { level::reqProgressState([cb](const Error& e, const level::Boxes&) { cb(e); }); });
    once(server, [](auto cb) {
        level::reqPrepare(1, 101, 1, 11101001, [cb](const Error& e, const level::MatchRecord&) { cb(e); });
    });
    once(server, [](auto cb) { level::reqStart(cb); });
    once(server, [](auto cb) { level::reqProgressAward(1, 101, [cb](const Error& e, const Value&) { cb(e); }); });
    once(server, [](auto cb) { level::getTheTrebleTimes([cb](const Error& e, const level::Counts&) { cb(e); }); });
    (void)level::getLevelId(1), (void)level::isNationOpen(1, 101), (void)level::openContinent(1, 1);
    (void)level::isChangeLevel(1, level::getLevelId(1), 11101005);
    once(server, [](auto cb) { level1::reqProgress(cb); });
    once(server, [](auto cb) { level1::reqProgressState(cb); });
    once(server,
         [](auto cb) { level1::startActLevel(Value(21101001), [cb](const Error& e, const Value&) { cb(e); }); });
    (void)level1::getNormalLevelId(), (void)level1::getArea();
    // The mailbox drops its errors: at most one call.
    int listed = 0;
    velmora::mail::getMailList([&listed](const Value& list) {
        if (!list.isTable()) __builtin_trap();
        ++listed;
    });
    server.drain();
    if (listed > 1) __builtin_trap();
    once(server, [](auto cb) { velmora::mail::getMailContent(Value(7), cb); });
    once(server, [](auto cb) { velmora::mail::getMailRewards(Value(7), cb); });
    once(server, [](auto cb) { velmora::friends::getEnergyByHit(cb); });
    once(server, [](auto cb) {
        velmora::friends::battle([cb](const Error& e, const level::MatchRecord&) { cb(e); }, Value(7));
    });
    once(server, [](auto cb) { arena::getRank(cb); });
    once(server, [](auto cb) { arena::getList(cb); });
    once(server, [](auto cb) { arena::gettop5(cb); });
    once(server,
         [](auto cb) { arena::challengeTeam(Value(7), [cb](const Error& e, const level::MatchRecord&) { cb(e); }); });
    once(server,
         [](auto cb) { velmora::dailyQuest::dailyQuestProgress([cb](const Error& e, const auto&) { cb(e); }); });
    (void)velmora::dailyQuest::getQuestInitInfo();
    once(server, [](auto cb) { velmora::train::miniGameResult(cb, 10002, 7, Value(1)); });
    once(server, [](auto cb) { velmora::achievement::getAchievement(cb); });
}

// 1: the value as every reply.
void replies(const Make& v) {
    for (int variant = 0; variant < 2; ++variant) {
        fresh();
        FakeServer server;
        server.install();
        // The value as the whole record, then as its retval.
        auto reply = [v, variant](const std::string&) { return variant == 0 ? v() : retvalOf(v()); };
        server.answer = reply;

        int fetched = 0;
        userInfo::updateUserInfo([&](const velmora::Error&) { ++fetched; });
        server.drain();
        if (fetched != 1) __builtin_trap();
        // The account is a record or nothing, whatever came.
        if (!userInfo::record().isNil() && !userInfo::record().isTable()) __builtin_trap();

        once(server, [](auto cb) { userInfo::buyenergy(cb); });
        once(server, [](auto cb) { userInfo::getdailyreward(cb); });
        once(server, [](auto cb) { userInfo::reqdailyrewardinfo(cb); });
        userInfo::clear();
        once(server, [](auto cb) { userInfo::getdailyrewardInfo(cb); });
        userInfo::clear();
        once(server, [](auto cb) { userInfo::isDailySign(cb); });
        once(server, [](auto cb) { userInfo::dailyenergy(cb); });
        once(server, [](auto cb) { userInfo::getDailyEnergyState(cb); });
        once(server, [](auto cb) { userInfo::levelReward(10, cb); });
        once(server, [](auto cb) { userInfo::exchangeGold(cb); });
        once(server, [](auto cb) { userInfo::startDailyLottery(cb); });
        once(server, [](auto cb) { userInfo::getServerTime(cb); });
        once(server, [](auto cb) { userInfo::gettarforminfo(cb, Value(1002)); });
        once(server, [](auto cb) { userInfo::getGuideInfo(cb); });
        userInfo::guidedone(Value(3));
        once(server, [](auto cb) { userInfo::getLvExp(cb); });
        server.drain();

        once(server, [](auto cb) { velmora::mail::getMailContent(Value(7), cb); });
        once(server, [](auto cb) { velmora::friends::ensureFriend(cb, Value(1002)); });
        once(server, [](auto cb) { velmora::friends::reject(cb, Value(1002)); });
        once(server, [](auto cb) { velmora::friends::getEnergyByHit(cb); });
        once(server, [](auto cb) { velmora::dailyQuest::getQuestAward(1, cb); });
        once(server, [](auto cb) { velmora::dailyQuest::getActivenessAward(2, cb); });
        once(server, [](auto cb) { velmora::getNewApplyMsg::reqNewCount(cb); });
        once(server, [](auto cb) { velmora::getNewApplyMsg::getAwardQuantity(cb); });
        once(server, [](auto cb) { velmora::others::onLogin(cb); });
        once(server, [](auto cb) { velmora::others::getBetaTestActiveInfo(cb); });
        once(server, [](auto cb) { velmora::others::getOnlineTimerAward(cb); });
        once(server, [](auto cb) { velmora::others::afterShare(cb); });
        clubCommands(server);
        lineUpCommands(server, v);
        socialCommands(server);

        // With a sound record loaded, a level-up's fresh values come from the reply.
        userInfo::clear();
        loadAccount(server, goodAccount);
        server.answer = reply;
        userInfo::setLV(1);
        server.drain();
        levelUp(5000);
        server.drain();
        checkCounters();
        (void)userInfo::getLV(), (void)userInfo::getGold(), (void)userInfo::getMaxexp();
    }
}

// 2: the value as every push.
void pushes(const Make& v) {
    fresh();
    velmora::autoRecSerMsg::load();
    for (const char* cmd : {"mail.newmail", "friend.newFriend", "friend.sendEnergy", "quest.award", "noticeAll"})
        velmora::base::dispatchPush(nullptr, cmd, v());
    checkCounters();
    velmora::base::dispatchPush(nullptr, "kickOff", v());
    engine::Engine::get().frames(2);
}

// 3: the value as a reward record and as a tile's value or kind.
void rewards(const Make& v) {
    fresh();
    FakeServer server;
    server.install();
    loadAccount(server, goodAccount);
    auto agent = engine::Engine::get().root()->newAgent();
    auto popup = award::create(agent, nullptr, v());
    popup->initGetAwardInfo();
    std::weak_ptr<award::CreateShowAward> weak = popup;
    popup->playAwardAction([weak] {
        if (auto p = weak.lock()) p->AddCloseListener();
    });
    engine::Engine::get().frames(40, 1.0 / 20);
    popup->close();
    engine::Engine::get().frames(2);
    popup->rtAgent->remove();

    auto host = award::create(agent, nullptr, engine::json::parse(R"({"gold": 1})"));
    auto holder = host->symbols.at(award::kTiles);
    for (const Value& kind : {Value("gold"), Value("exp"), Value("crystal"), Value("energy"), Value("equips"),
                              Value("cards"), Value("items"), v()}) {
        // One tile through every way the screens show one.
        auto g = component::createOneGift(agent, holder, v(), 0, 0, kind);
        g->initGetGiftInfo();
        g->playGiftAction();
        g->changeReward(v());
        g->tapTips();
        g->initOneSignInGift();
        g->setIsGetGift(1, 1, 0);
        g->setDoubleAward();
        g->addGetGiftListener([] {});
        g->tapClaim();
        g->initOneMailGift();
        g->initOneTipsGift();
        g->initLevelGift();
        g->showDailyQuestGift();
        engine::Engine::get().frames(3, 1.0 / 20);
        g->remvoe();
    }
    engine::Engine::get().frames(2);
}

// 4: the value as the account record, then the local operations on it.
void account(const Make& v) {
    fresh();
    FakeServer server;
    server.install();
    loadAccount(server, v);
    server.answer = [](const std::string&) { return retvalOf(Value::table()); };
    for (double gain : {1.0, 150.0, 1e4, -30.0, 1e18}) levelUp(gain);
    server.drain();
    userInfo::setGold(250, 5);
    userInfo::setGold(-1e6);
    userInfo::addEnergyCount(15);
    userInfo::addEnergyCount(-1e9);
    userInfo::setCrystal(20);
    userInfo::setBugEnergyTime(1);
    for (long long n : {0LL, 1LL, 2LL, 99LL}) (void)userInfo::getBugEnergyCost(n), (void)userInfo::getBugGoldCost(n);
    (void)userInfo::isCanExchangeEnergy();
    userInfo::buyEnergy();
    for (const auto& d : velmora::createConfirm::showing())
        d->press(d->kind() == 5 ? "bt_buyphysicalconfirm_yes" : "bt_confirm_0bt_close");
    server.drain();
    // A reward shown on the record: it adds to fields of any shape.
    auto popup = award::create(engine::Engine::get().root()->newAgent(), nullptr,
                               engine::json::parse(R"({"gold": 5, "exp": 2000, "energy": 3, "crystal": 1})"));
    popup->initGetAwardInfo();
    std::weak_ptr<award::CreateShowAward> weak = popup;
    popup->playAwardAction([weak] {
        if (auto p = weak.lock()) p->AddCloseListener();
    });
    engine::Engine::get().frames(20, 1.0 / 20);
    popup->close();
    popup->rtAgent->remove();
    server.drain();
    int answered = 0;
    userInfo::isDailySign([&](bool) { ++answered; });
    server.drain();
    if (answered != 1) __builtin_trap();
    (void)userInfo::getEnergyCount(), (void)userInfo::getNowBugEnergyTime(), (void)userInfo::getTotalEnergyBuyTime();
    (void)userInfo::getLeaderShip(), (void)userInfo::getMyCardsMax();
    engine::Engine::get().frames(2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        engine::json::parse(text);
    } catch (const engine::json::Error&) {
        return 0;
    }
    Make v = [text] { return engine::json::parse(text); };
    // VELMORA_FUZZ_STAGES ("1234" by default) picks stages, to study one alone.
    static const std::string stages = [] {
        const char* e = std::getenv("VELMORA_FUZZ_STAGES");
        return std::string(e ? e : "1234");
    }();
    if (stages.find('1') != std::string::npos) replies(v);
    if (stages.find('2') != std::string::npos) pushes(v);
    if (stages.find('3') != std::string::npos) rewards(v);
    if (stages.find('4') != std::string::npos) account(v);
    engine::resetAll();
    return 0;
}
