#include "scripts/logic/getNewApplyMsg.hpp"

#include <algorithm>
#include <climits>
#include <map>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/animation.hpp"
#include "options.hpp"
#include "scripts/aniCacher.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/noticePort.hpp"

namespace velmora::getNewApplyMsg {

using engine::Value;

namespace {

using Count = std::optional<long long>;

struct State {
    Count friends, mail, energy, questAward;
    long long cards = 0;
    std::vector<std::string> notices;
    std::map<int, BadgePtr> badges;
    BadgeMaker maker;
};
State& state() { return engine::moduleState<State>(); }

long long clampCount(long long v) { return v < 0 ? 0 : (v > INT_MAX ? INT_MAX : v); }
std::optional<int> asInt(const Count& c) { return c ? std::optional<int>(static_cast<int>(*c)) : std::nullopt; }

long long add(long long base, long long change) {
    // Saturating, so that a huge change cannot wrap around.
    if (change > 0 && base > LLONG_MAX - change) return INT_MAX;
    if (change < 0 && base < LLONG_MIN - change) return 0;
    return clampCount(base + change);
}

void change(Count& c, long long delta, noticePort::Count which) {
    c = add(c.value_or(0), delta);
    noticePort::port()->count(which, static_cast<int>(*c));
}

// Sets a counter from a reply field; a bad value leaves it as it was.
void setFrom(Count& c, const Value& v, const std::string& what) {
    if (auto n = checkedCount(v)) {
        c = *n;
        return;
    }
    engine::log::print("Bad count " + what + ": " + v.toString());
}

long long countNewCards() {
    Value list = options::cards().get("newCards");
    return list.isTable() ? clampCount(static_cast<long long>(list.length())) : 0;
}

// ---- the red-dot badge: a pulsing sprite on the caller's node ----

class RedPointBadge : public Badge, public std::enable_shared_from_this<RedPointBadge> {
public:
    RedPointBadge(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent) {
        try {
            auto ani = aniCacher::getAni(kRedPointSheet, kRedPointFps);
            node_ = animation::newSpriteWith(parent, agent, ani, std::string(kRedPointAction));
        } catch (const std::exception& e) {
            // A damaged packaged sheet costs the picture, not the screen: the
            // badge keeps its node and its count.
            engine::log::print(std::string("red dot: ") + kRedPointSheet + " cannot be shown: " + e.what());
        }
        if (!node_) {
            node_ = engine::Node::create();
            parent->addChild(node_);
        }
    }
    ~RedPointBadge() override { forgetAgent(); }
    // It runs on the caller's agent, so it goes with it.
    void runOn(const engine::Agent::Ptr& agent) {
        std::weak_ptr<RedPointBadge> weak = shared_from_this();
        agent_ = agent;
        listener_ = agent->destroyed.add([weak] {
            if (auto b = weak.lock()) b->remove();
        });
    }
    bool visible() const override { return !removed() && node_->visible(); }
    void setVisible(bool on) override {
        if (!removed()) node_->setVisible(on);
    }
    int count() const override { return count_; }
    // The dot shows while there is something to see, without the number.
    void setCount(int n) override {
        count_ = n;
        setVisible(n > 0);
    }
    void remove() override {
        forgetAgent();
        if (removed_) return;
        removed_ = true;
        node_->remove();
    }
    bool removed() const override { return removed_ || !node_->alive(); }
    engine::Node::Ptr node() const override { return node_; }

private:
    // A screen re-shows its badges on every change: each must take its
    // listener off the long-lived agent when it goes.
    void forgetAgent() {
        auto a = agent_.lock();
        if (a && listener_) a->destroyed.remove(listener_);
        agent_.reset();
        listener_ = 0;
    }
    engine::Node::Ptr node_;
    std::weak_ptr<engine::Agent> agent_;
    engine::ListenerId listener_ = 0;
    int count_ = 0;
    bool removed_ = false;
};

BadgePtr makeBadge(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node) {
    if (state().maker) return state().maker(agent, node);
    auto b = std::make_shared<RedPointBadge>(agent, node);
    b->runOn(agent);
    return b;
}

void removeBadge(int slot) {
    auto& badges = state().badges;
    auto it = badges.find(slot);
    if (it == badges.end()) return;
    BadgePtr b = std::move(it->second);
    badges.erase(it);
    if (b && !b->removed()) b->remove();
}

void showBadge(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, int slot, bool show, int count) {
    removeBadge(slot);
    if (!node) return;
    engine::Vec2 at = node->localToStage({0, 0});
    engine::log::print(std::to_string(at.x) + " " + std::to_string(at.y));
    if (!show) return;
    check(agent != nullptr, "a badge needs an agent");
    BadgePtr b = makeBadge(agent, node);
    b->setCount(count);
    b->setVisible(true);
    state().badges[slot] = b;
    engine::log::print("show new plist!");
}

}  // namespace

std::optional<int> checkedCount(const Value& v) {
    auto n = engine::record::wholeOf(v);
    if (!n || *n < 0 || *n > INT_MAX) return std::nullopt;
    return static_cast<int>(*n);
}

void reqNewCount(Callback cb) {
    netHelper::request(
        "user.getSubscribeInfo", Value(),
        [](const engine::record::Field& r) {
            State& s = state();
            Value rv = netHelper::retval(r);
            setFrom(s.friends, rv.get("friendReqCount"), "friendReqCount");
            setFrom(s.mail, rv.get("newMailCount"), "newMailCount");
            setFrom(s.energy, rv.get("friendEnergy"), "friendEnergy");
            s.cards = countNewCards();
        },
        std::move(cb));
}

void getAwardQuantity(Callback cb) {
    netHelper::request(
        "quest.getAwardQuantity", Value(),
        [](const engine::record::Field& r) {
            setFrom(state().questAward, netHelper::retval(r), "quest.getAwardQuantity");
        },
        std::move(cb));
}

std::optional<int> getNewFriendCount() { return asInt(state().friends); }
std::optional<int> getNewMailCount() { return asInt(state().mail); }
std::optional<int> getNewEnergyCount() { return asInt(state().energy); }
int getNewCardCount() { return static_cast<int>(state().cards); }
std::optional<int> getNewQuestAwardCount() { return asInt(state().questAward); }

void setNewFriendCount(long long d) { change(state().friends, d, noticePort::Count::FriendRequests); }
void setNewMailCount(long long d) { change(state().mail, d, noticePort::Count::UnreadMail); }
void setNewEnergyCount(long long d) { change(state().energy, d, noticePort::Count::EnergyGifts); }

void setNewCardCount(long long d) {
    State& s = state();
    s.cards = add(s.cards, d);
    noticePort::port()->count(noticePort::Count::NewCards, static_cast<int>(s.cards));
}

void setNewQuestAwardCount(long long value) {
    Count& c = state().questAward;
    if (value < 0) {
        c = add(c.value_or(0), value);
        engine::log::print("____________newDailyQuestAward:" + std::to_string(*c));
    } else {
        c = clampCount(value);
    }
    noticePort::port()->count(noticePort::Count::QuestAwards, static_cast<int>(*c));
}

void setBigNoticeInfo(const std::string& text) {
    State& s = state();
    if (s.notices.size() >= kNoticeLimit) {
        // While a marquee runs, the first notice is the one sliding across.
        s.notices.erase(s.notices.begin() + (noticePort::port()->noticeOnShow() ? 1 : 0));
    }
    s.notices.push_back(text);
    noticePort::port()->notices(s.notices);
}

std::vector<std::string>& notices() { return state().notices; }

void setBadgeMaker(BadgeMaker maker) { state().maker = std::move(maker); }

void isShowSign(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, int count, int slot) {
    showBadge(agent, node, slot, count > 0, count);
}

void isShowFriendSign(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, int friendRequests,
                      int energyGifts, int slot) {
    int total =
        static_cast<int>(clampCount(static_cast<long long>(std::max(friendRequests, 0)) + std::max(energyGifts, 0)));
    showBadge(agent, node, slot, friendRequests > 0 || energyGifts > 0, total);
}

void isShowDailySign(const engine::Agent::Ptr& agent, const engine::Node::Ptr& node, int slot, bool flag) {
    showBadge(agent, node, slot, flag, flag ? 1 : 0);
}

BadgePtr badge(int slot) {
    auto& badges = state().badges;
    auto it = badges.find(slot);
    if (it == badges.end()) return nullptr;
    if (it->second->removed()) {
        badges.erase(it);
        return nullptr;
    }
    return it->second;
}

void clear() {
    State& s = state();
    s.friends.reset();
    s.mail.reset();
    s.energy.reset();
    s.questAward.reset();
    s.cards = 0;
    auto badges = std::move(s.badges);
    s.badges.clear();
    for (auto& [slot, b] : badges)
        if (b && !b->removed()) b->remove();
}

}  // namespace velmora::getNewApplyMsg
