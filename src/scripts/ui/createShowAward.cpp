/*
 * Shows a reward record as tiles and adds its contents to the client's account data. The popup
 * moves through one-way flags: filled, applied, closable, hidden. Filling lays out the tiles and
 * applies the record, the entrance reports its end through a callback, and closing needs a close
 * listener to have been added first. The module state owns the popups until a later create or
 * showing call finds them hidden or without their agent.
 */
#include "scripts/ui/createShowAward.hpp"

#include <exception>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/bestfit.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/gameui/ScreenMask.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "launcher/sessionLinks.hpp"
#include "scripts/actions/timelines.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::createShowAward {

using engine::Value;

namespace {

struct State {
    std::vector<std::shared_ptr<CreateShowAward>> popups;  // held while on screen
    GuideResume resume = guideManager::resume;
};
State& state() { return engine::moduleState<State>(); }

std::string kindOf(const Value& key) { return key.isString() ? key.asString() : key.toString(); }

// The positions must match the array built in create(); missing arguments read as nil.
Value initPopup(CreateShowAward& self, std::span<const Value> a) {
    auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
    self.init(at(0).as<engine::Agent>(), at(1).as<gameui::UIBase>(), at(2));
    return {};
}

ClassModule popupClass(kClass, "", [] {
    return ClassSpec{.make = makeObject<CreateShowAward>,
                     .initialisers = {{"", initialiser<CreateShowAward>(initPopup)}}};
});

// Each amount is added as the server granted it; anything else is skipped.
void applyAmount(const std::string& kind, const Value& v, void (*add)(double)) {
    if (!v.isNumber()) {
        engine::log::print("CreateShowAward: skipped " + kind + ", not an amount: " + v.toString());
        return;
    }
    add(v.asNumber());
}

// Walks only the list part, so entries under other keys are ignored. A record that fails the test
// is logged and skipped by itself, and the rest still go in.
template <class Fits, class Insert>
void applyEach(const std::string& kind, const Value& list, Fits fits, Insert insert) {
    if (!list.isTable()) {
        engine::log::print("CreateShowAward: skipped " + kind + ", not a list: " + list.toString());
        return;
    }
    for (const Value& entry : list.asTable()->listPart()) {
        if (!fits(entry)) {
            engine::log::print("CreateShowAward: skipped an entry of " + kind +
                               " that is not a full record: " + entry.toString());
            continue;
        }
        insert(entry);
    }
}

}  // namespace

// An empty function turns the resume step off, since close() tests it before the call.
void setGuideResume(GuideResume resume) { state().resume = std::move(resume); }

void CreateShowAward::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, Value reward) {
    // A null or already removed agent is replaced by the current module's agent, so the popup can
    // still open.
    auto owner = agent && !agent->removed() ? agent : sessionLinks::currentModuleAgent();
    check(owner != nullptr, "CreateShowAward needs an agent");
    // The popup gets an agent of its own, which its tiles, timeouts and close listener use. Once
    // that agent is removed, isShown() turns false.
    rtAgent = owner->newAgent();
    fatherNode = parent;
    args = std::move(reward);
    gameui::Built built = parent ? gameui::newCCB(rtAgent, parent, kLayout, &symbols, &selectors)
                                 : gameui::newCCB(rtAgent, gameui::Father(), kLayout, &symbols, &selectors);
    stage_ = built.root->stage;
    rootNode = built.root->getNode();
    gameui::coverBeneath(built.root);
    if (stage_) component::goWithAgent(rtAgent, built.root, stage_);
    // A reward that is not a record is only logged: the popup opens without tiles and applies
    // nothing. Nil is accepted silently as an empty reward.
    if (!args.isTable() && !args.isNil())
        engine::log::print("CreateShowAward: the reward is not a record: " + args.toString());
}

void CreateShowAward::initGetAwardInfo() {
    if (filled_) {
        engine::log::print("CreateShowAward: already filled");
        return;
    }
    // Set before the work starts, so a second call can neither double the tiles nor reach apply()
    // again.
    filled_ = true;
    if (!args.isTable()) return;
    auto holder = symbols.count(kTiles) ? symbols.at(kTiles) : nullptr;
    auto entries = args.asTable()->entries();
    int n = static_cast<int>(entries.size());
    if (holder) {
        int i = 0;
        // Each entry gets a tile, even of a kind that apply() does not know. The grid needs the
        // total as well as the slot, so the entries are counted beforehand.
        for (const auto& [k, v] : entries) {
            ++i;
            auto [x, y] = component::gridPosition(i, n);
            auto gift = component::createOneGift(rtAgent, holder, v, x, y, k);
            gift->initGetGiftInfo();
            awardList[i] = gift;
        }
        for (auto& [slot, gift] : awardList) {
            // A weak pointer, so a pending timeout does not keep a tile alive.
            std::weak_ptr<component::CreateOneGift> weak = gift;
            auto start = [weak] {
                if (auto g = weak.lock()) g->playGiftAction();
            };
            // The effects start one after another: slot 1 at once, slot 2 after 0.1, slot 4 after
            // 0.3.
            if (slot == 1)
                start();
            else
                rtAgent->timeout(0.1 * (slot - 1), start);
        }
    } else {
        engine::log::print(std::string("CreateShowAward: ") + kLayout + " has no " + kTiles);
    }
    // Runs even when the layout has no tile holder, so the reward still counts without being
    // drawn.
    apply();
}

// Reads args as a table without a test, so it relies on initGetAwardInfo() having checked that.
// Kinds not named here are passed over without a log line.
void CreateShowAward::apply() {
    if (applied_) return;
    applied_ = true;
    for (const auto& [k, v] : args.asTable()->entries()) {
        std::string kind = kindOf(k);
        if (kind == "gold")
            applyAmount(kind, v, [](double d) { userInfo::setGold(d); });
        else if (kind == "crystal")
            applyAmount(kind, v, [](double d) { userInfo::setCrystal(d); });
        else if (kind == "energy")
            applyAmount(kind, v, [](double d) { userInfo::addEnergyCount(d); });
        else if (kind == "exp")
            applyAmount(kind, v, [](double d) { userInfo::getLevelUp(d); });
        else if (kind == "cards")
            applyEach(kind, v, cards::isCardRecord, [](const Value& e) { cards::insertMyCard(e); });
        else if (kind == "equips")
            applyEach(kind, v, equip::canInsert, [](const Value& e) { equip::insertMyEquips(e); });
    }
}

void CreateShowAward::playAwardAction(std::function<void()> callback) {
    // The callback is called without a test further down, so an empty one becomes a function that
    // does nothing.
    if (!callback) callback = nop;
    // A popup that is hidden or has lost its agent plays nothing, and the callback is not called.
    if (!isShown()) return;
    soundDispose::lottery_get();
    auto nodes = gameui::symbolNodes(symbols);
    bestfit::bestFit(nodes);
    // Stops an entrance that is still running, so two never play on the same nodes.
    if (stopPlayer_) stopPlayer_();
    std::weak_ptr<CreateShowAward> self = std::static_pointer_cast<CreateShowAward>(shared_from_this());
    // Keeps the function that stops the player; the end of the timeline clears it. An empty result
    // means no player started, and the callback then comes through a zero timeout.
    stopPlayer_ = timelines::playOnce(rtAgent, stage_, kTimeline, "bg", nodes, [self, callback] {
        if (auto p = self.lock()) p->stopPlayer_ = nullptr;
        callback();
    });
    // Without its effect the popup must still become closable.
    if (!stopPlayer_) rtAgent->timeout(0, callback);
}

void CreateShowAward::removeAction() {
    for (auto& [slot, gift] : awardList) gift->removeAction();
}

// A later call replaces the callback but does not bind a second listener. The popup becomes
// closable even if the layout lacks the button, so a direct close() still works.
void CreateShowAward::AddCloseListener(std::function<void()> callback) {
    onClose_ = callback ? std::move(callback) : std::function<void()>(nop);
    closable_ = true;
    if (listening_) return;
    auto it = selectors.find(kClose);
    if (it == selectors.end() || !it->second) {
        engine::log::print(std::string("CreateShowAward: ") + kLayout + " has no " + kClose);
        return;
    }
    listening_ = true;
    std::weak_ptr<CreateShowAward> self = std::static_pointer_cast<CreateShowAward>(shared_from_this());
    // Bound to the current full-screen module: the next switch drops it.
    component::bindToModule(it->second, rtAgent, [self] {
        if (auto p = self.lock()) p->close();
    });
}

void CreateShowAward::close() {
    if (!closable_ || !isShown()) return;
    // Set before the callback runs, so a nested close() returns at once and showing() already
    // leaves this popup out, although its stage is hidden only afterwards.
    hidden_ = true;
    // Moved out first, so the callback runs from a local copy and the popup no longer holds it.
    auto cb = std::move(onClose_);
    onClose_ = nullptr;
    cb();
    removeAction();
    if (stage_)
        stage_->hide();
    else if (rootNode)
        rootNode->hide();
    if (auto& resume = state().resume) resume(rtAgent);
}

std::vector<component::GiftPtr> CreateShowAward::gifts() const {
    std::vector<component::GiftPtr> out;
    for (const auto& [slot, gift] : awardList) out.push_back(gift);
    return out;
}

std::shared_ptr<CreateShowAward> create(engine::Agent::Ptr agent, const gameui::WidgetPtr& parent, Value reward) {
    // A null agent or parent is passed as nil, which init() reads as absent.
    Value a[] = {agent ? Value(agent) : Value(), parent ? Value(parent) : Value(), std::move(reward)};
    auto p = construct<CreateShowAward>(requireClass(kClass), "new", a);
    // Popups closed or gone with their agent are let go here too, not only when asked for.
    std::erase_if(state().popups, [](const std::shared_ptr<CreateShowAward>& q) { return !q->isShown(); });
    state().popups.push_back(p);
    return p;
}

std::vector<std::shared_ptr<CreateShowAward>> showing() {
    auto& v = state().popups;
    // Sweeps first, then returns a copy, so a caller can go through the list while popups close or
    // new ones are added.
    std::erase_if(v, [](const std::shared_ptr<CreateShowAward>& p) { return !p->isShown(); });
    return v;
}

}  // namespace velmora::createShowAward
