/*
 * Shows a ranking list with the player's own data around it, one row per entry. `onShow` runs
 * `fillOwn` and `fillTab`; the latter empties the list and then, for the arena tab, lets `obtain`
 * feed `buildRows` and `showOwnRank` from the stores or from a request. Replies can arrive after
 * the screen has gone or the tab has changed, so they go through weak pointers and check `live`
 * and `tab` before drawing. A tap on a row leads to `openTeam`, which fetches that team's record
 * and opens the line-up view.
 */
#include "scripts/ui/memorial/rank.hpp"

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/gameui/ButtonSwitch.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/arena.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/friendsInfo.hpp"
#include "scripts/ui/match/matchPictures.hpp"

namespace velmora::rankScreen {

using engine::Value;

namespace {

auto reg = component::registerScreen<RankScreen>(kModule);
ClassModule rowClass(kRowClass, "", [] { return component::rowSpec<CreateRankSelection>(); });

std::string numberOr(const Value& v) { return v.isNumber() ? engine::numberText(v.asNumber()) : std::string(); }

// The team record of a line-up reply, or none when it cannot be drawn.
bool drawableTeam(const Value& record) {
    // Runs the same conversion as the line-up view does in its `onShow`, so a record that throws
    // there or yields no entries is turned away before a screen is opened.
    if (!record.isTable()) return false;
    try {
        return !formation::createSmallMapData(friendsInfo::teamOf(record)).empty();
    } catch (const std::exception& e) {
        engine::log::print(std::string("rank: the team record is refused: ") + e.what());
        return false;
    }
}

}  // namespace

std::optional<long long> rankOf(const Value& v) {
    auto n = engine::record::wholeOf(v);
    if (!n || *n < 1) return std::nullopt;
    return *n;
}

void showRank(const std::function<gameui::WidgetPtr(const std::string&)>& member, const std::string& medalPrefix,
              const std::string& textMember, const Value& rank) {
    auto r = rankOf(rank);
    bool medal = r && *r < 4;
    // `medal` is tested first because `r` may be empty and must not be read then. Rank 2 shows
    // medal 2 alone, while rank 4 hides all three and leaves the number to the text.
    for (long long k = 1; k <= 3; ++k)
        if (auto w = member(medalPrefix + std::to_string(k))) medal&&* r == k ? w->show() : w->hide();
    component::setSysText(member(textMember), sysfonts::sysfont20(),
                          medal ? std::string()
                          : r   ? std::to_string(*r)
                                : std::string(kNoRank));
}

// ---- the row ----

void CreateRankSelection::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, const Value& e) {
    // Only the layout is built here. `initInfo` and `addListener` read `entry`, so both have to
    // come after this call.
    build(agent, parent, kRowLayout);
    entry = e;
}

void CreateRankSelection::initInfo() {
    showRank([this](const std::string& n) { return member(n); }, "icon_rankselect_", "font_rankselect_rank",
             entry.get("rank"));
    // The logo can come back null, and then there is nothing to scale.
    if (auto logo = matchPictures::teamLogo(rtAgent, node("frame_rankselect_logo"),
                                            static_cast<long long>(entry.get("resId").asInt(0)), "rank"))
        logo->setScale(kLogoScale, kLogoScale);
    Value nick = entry.get("nick");
    component::setSysText(member("font_rankselect_teamname"), sysfonts::sysfont20(),
                          nick.isString() ? nick.asString() : "");
    component::setSysText(member("font_rankselect_lv"), sysfonts::sysfont18(), numberOr(entry.get("lv")));
    component::setSysText(member("font_rankselect_fighting"), sysfonts::sysfont18(), numberOr(entry.get("power")));
}

void CreateRankSelection::addListener(std::function<void(const Value&)> callback) {
    // The handler holds the id and not the row, so it has no need of the row when the tap comes.
    Value id = entry.get("id");
    onTap("bt_rankselect_teaminfo", rtAgent, [callback, id] {
        if (callback) callback(id);
    });
}

RowPtr createRankSelection(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, const Value& entry) {
    auto row = component::makeRow<CreateRankSelection>(kRowClass);
    row->init(agent, parent, entry);
    return row;
}

// ---- the screen ----

std::shared_ptr<RankScreen> current() { return component::currentScreen<RankScreen>(); }

std::shared_ptr<RankScreen> RankScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<RankScreen>();
    // Requests and row taps made later take their weak pointer from `self_`, so it has to be set
    // before the screen is shown.
    s->self_ = s;
    s->buildLayout(agent, kLayout, {"frame_rank_content"});
    std::weak_ptr<RankScreen> weak = s;
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    gameui::Group::Members switches;
    for (int t = 1; t <= kTabs; ++t)
        if (auto sw = std::dynamic_pointer_cast<gameui::ButtonSwitch>(s->member("bt_rank_type" + std::to_string(t)))) {
            // Only the arena's ranking has data.
            sw->setEnabled(t == kArenaTab);
            switches.push_back({Value(t), sw});
        }
    s->group = gameui::Group::newWithSwitch(switches, true);
    // The arena tab is selected before the listener below is attached, so the listener does not
    // hear this first choice; the first fill comes from `onShow`.
    s->group->select(Value(kArenaTab));
    s->group->evSelected->add([weak](const Value& key, const gameui::WidgetPtr&, bool) {
        if (auto p = weak.lock(); p && key.isNumber()) p->fillTab(static_cast<int>(key.asInt()));
    });
    registerSelectors(s->layout.selectors, {{"bt_rank_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    debugSelectors(s->layout.selectors);
    return s;
}

// A locked weak pointer is not enough for drawing: the object can outlive its agent, whose end
// removes the layout, so the root node and the agent are checked too.
bool RankScreen::live() const {
    return layout.root && layout.root->getNode() && layout.root->getNode()->alive() && agent && !agent->removed();
}

void RankScreen::onShow(const engine::Values& args) {
    std::optional<int> t;
    // An argument that is missing or not a number leaves `t` empty, which is different from
    // choosing the arena tab.
    if (!args.empty() && args[0].isNumber()) t = static_cast<int>(args[0].asInt());
    fillOwn();
    fillTab(t);
}

void RankScreen::fillOwn() {
    Value name = userInfo::getName();
    component::setSysText(member("font_rank_myteamname"), sysfonts::sysfont20(),
                          name.isString() ? name.asString() : "");
    component::setSysText(member("font_rank_mylv"), sysfonts::sysfont18(), std::to_string(userInfo::getLV()));
    component::setSysText(member("font_rank_myteamfight"), sysfonts::sysfont18(),
                          std::to_string(formation::getFightAndLeader().power));
    component::setSysText(member("font_rank_tips"), sysfonts::sysfont14(), std::string("|cffff0000") + kTip);
}

void RankScreen::fillTab(std::optional<int> t) {
    // Set before anything is asked, because `obtain` compares it with the arena tab when a reply
    // arrives; a reply delivered at once would otherwise not be drawn.
    tab = t;
    // An empty value removes the old rows and still sets up a scroll view, so the former content
    // does not stay visible while a reply is awaited.
    buildRows(Value());
    // Nothing until the rank is there; no other tab has one at all.
    for (int k = 1; k <= 3; ++k)
        if (auto w = member("icon_rank_" + std::to_string(k))) w->hide();
    component::setSysText(member("font_rank_myrank"), sysfonts::sysfont20(), "");
    // An empty optional is unequal to any number, so having no tab also ends here.
    if (t != kArenaTab) return;
    obtain(lists_, arena::gettop5, &RankScreen::buildRows);
    obtain(ranks_, arena::getRank, &RankScreen::showOwnRank);
}

// One routine serves both kinds of data: `store` is where the value is kept, `ask` fetches it and
// `use` is the member that draws it. A stored value is drawn at once without a request. An error
// stores nothing, so the next fill asks again.
void RankScreen::obtain(std::map<int, Value>& store, const Ask& ask, void (RankScreen::*use)(const Value&)) {
    if (auto it = store.find(kArenaTab); it != store.end()) return (this->*use)(it->second);
    std::weak_ptr<RankScreen> weak = self_;
    auto* held = &store;  // a member of this screen, which the reply finds through `weak`
    ask([weak, held, use](const Error& err, const Value& v) {
        auto p = weak.lock();
        // This check must come before `held` is touched, since the store lives inside the screen
        // and is gone with it.
        if (err || !p || !p->live()) return;
        (*held)[kArenaTab] = v;
        // The reply is already kept at this point even if another tab is shown by now; only the
        // drawing depends on the tab.
        if (p->tab == kArenaTab) ((*p).*use)(v);
    });
}

void RankScreen::showOwnRank(const Value& rank) {
    showRank([this](const std::string& n) { return member(n); }, "icon_rank_", "font_rank_myrank", rank);
}

void RankScreen::buildRows(const Value& list) {
    for (auto& r : rows) r->remove();
    rows.clear();
    if (scroll) scroll->remove();
    scroll = funcs::createScrollView(agent, member("frame_rank_content"), kListWidth, kListHeight);
    if (!scroll || !scroll->container) return;
    std::weak_ptr<RankScreen> weak = self_;
    // Anything but a table, such as the empty value from `fillTab`, counts as a list of length 0.
    // Entries are read from 1.
    std::size_t n = list.isTable() ? list.length() : 0;
    for (std::size_t k = 1; k <= n; ++k) {
        Value entry = list.get(Value(static_cast<double>(k)));
        if (!entry.isTable()) {
            engine::log::print("rank: entry " + std::to_string(k) + " of the top list is no record");
            continue;
        }
        auto row = createRankSelection(agent, scroll->container, entry);
        row->initInfo();
        // The place comes from the rows built so far and not from `k`, so a skipped entry leaves
        // no gap: if entry 2 of 3 is refused, entry 3 sits at 60 and the content is 120 high.
        row->setPos(kRowX, kRowHeight * static_cast<double>(rows.size()));
        row->addListener([weak](const Value& id) {
            if (auto p = weak.lock(); p && p->live()) p->openTeam(id);
        });
        rows.push_back(row);
    }
    scroll->setContentSize(kListWidth, kRowHeight * static_cast<double>(rows.size()));
    scroll->setScroll();
    scroll->setScissor();
}

void RankScreen::openTeam(const Value& id) {
    // The server takes the player id as a number.
    auto n = engine::record::wholeOf(id);
    // An id that is no whole number gets a second try as text; if that fails too, nothing is sent.
    if (!n && id.isString()) n = engine::record::wholeOfText(id.asString());
    if (!n) {
        engine::log::print("rank: the row has no player id");
        return;
    }
    // The reply needs the agent and not this screen, so the agent alone is captured, and it is
    // checked again because it may have been removed while waiting.
    auto a = agent;
    userInfo::gettarforminfo(
        [a](const Error& err, const Value& record) {
            if (err) {
                // An error for which `alreadyShown` holds adds no log line of its own.
                if (!netHelper::alreadyShown(err))
                    engine::log::print("rank: user.gettarforminfo refused with " + err.text() + "; no line-up to show");
                return;
            }
            if (a->removed() || !drawableTeam(record)) return;
            auto view = uiManager::newUI(a, Value(), Value("teamFormation"));
            if (view) view->show({record});
        },
        Value(*n));
}

}  // namespace velmora::rankScreen
