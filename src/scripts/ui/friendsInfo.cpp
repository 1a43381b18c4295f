/*
 * Slides a panel in over its opener, fills it from a team record and takes it down again. make()
 * builds the layout hidden and leaves a weak pointer in the module state for current(). show()
 * stores the record and starts the slide, whose callback runs fill(); that writes the texts and
 * leaves the pitch to placeHeads(). onHide() runs the way back and drops the pitch, so the next
 * fill builds a new one. shown_ ties both ways together: the callback skips fill() when it is
 * false.
 */
#include "scripts/ui/friendsInfo.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "engine/Record.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/ui/component/loadingSmaCardRes.hpp"
#include "scripts/ui/socialCommon.hpp"
#include "scripts/uiEffect/tweenTables.hpp"

namespace velmora::friendsInfo {

using engine::Value;

namespace {

struct State {
    std::weak_ptr<FriendInfoScreen> screen;
};
State& state() { return engine::moduleState<State>(); }

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(FriendInfoScreen::make(agent));
});

// The footballers of a team record, read leniently: a missing attribute is 0.
std::vector<match::FootballerInput> footballers(const Value& roles) {
    std::vector<match::FootballerInput> out;
    // Record lists count from 1, and the table test comes first so that length() is asked of a
    // table alone. Entries that are no table are skipped, so the result can be shorter than the
    // list and its indices need not match.
    for (std::size_t i = 1; roles.isTable() && i <= roles.length(); ++i) {
        Value r = roles.get(Value(static_cast<double>(i)));
        if (!r.isTable()) continue;
        match::FootballerInput f;
        if (auto id = engine::record::wholeOf(r.get("id"))) f.id = *id;
        if (r.get("name").isString()) f.name = r.get("name").asString();
        auto& a = f.attributes;
        a.sho = r.get("sho").asNumber(0), a.str = r.get("str").asNumber(0), a.ste = r.get("ste").asNumber(0);
        a.int_ = r.get("int").asNumber(0), a.awa = r.get("awa").asNumber(0), a.pas = r.get("pas").asNumber(0);
        a.dri = r.get("dri").asNumber(0), a.spe = r.get("spe").asNumber(0), a.fig = r.get("fig").asNumber(0);
        out.push_back(f);
    }
    // A short team is logged but still returned, so callers get fewer than eleven footballers and
    // no error from here.
    if (out.size() < 11)
        engine::log::print("friendsInfo: a team record with " + std::to_string(out.size()) + " footballers");
    return out;
}

}  // namespace

std::array<long long, 5> teamValues(const Value& roles) { return formation::combatAttribute(footballers(roles)); }

match::TeamInput teamOf(const Value& record) {
    match::TeamInput team;
    // formId wins when both keys are present; formationID is read when formId is nil.
    Value fid = record.get("formId").isNil() ? record.get("formationID") : record.get("formId");
    team.formationID = static_cast<int>(fid.asInt(0));
    team.roles = footballers(record.get("roles"));
    return team;
}

std::shared_ptr<FriendInfoScreen> current() { return state().screen.lock(); }

std::shared_ptr<FriendInfoScreen> FriendInfoScreen::make(const engine::Agent::Ptr& opener) {
    auto s = std::make_shared<FriendInfoScreen>();
    s->agent = opener;
    s->layout = component::buildOnOwnStage(opener, kLayout, {"frame_friendinfo", "frame_friendinfo_content"});
    component::goWithScreen(opener, s->layout);
    s->rootNode = s->layout.root;
    s->layout.root->hide();
    state().screen = s;
    auto panel = s->layout.node("frame_friendinfo");
    panel->setPosition(500, panel->position().y);
    std::weak_ptr<FriendInfoScreen> weak = s;
    // The screen may be gone before the opener is, so the handler holds it weakly and removes the
    // layout if it is still there.
    opener->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout.remove();
    });
    registerSelectors(s->layout.selectors, {{"bt_friendinfo_close", [weak] {
                                                 if (auto p = weak.lock()) p->hide();
                                             }}});
    return s;
}

void FriendInfoScreen::show(const engine::Values& args) {
    record = args.empty() ? Value() : args[0];
    std::weak_ptr<FriendInfoScreen> weak = shared_from_this();
    auto then = [weak] {
        if (auto p = weak.lock(); p && p->shown_) p->fill();
    };
    auto panel = layout.node("frame_friendinfo");
    // The first opening uses the enter tween and later ones the click tween; everShown_ is not
    // reset when the panel hides.
    if (!everShown_) {
        everShown_ = shown_ = true;
        layout.root->show();
        social::slide(agent, panel, tweenTables::kFriendInfo, "rightBackEnterArgs", then);
    } else {
        shown_ = true;
        layout.root->show();
        social::slide(agent, panel, tweenTables::kFriendInfo, "rightBackClickArgs", then);
    }
}

void FriendInfoScreen::fill() {
    auto f18 = sysfonts::sysfont18();
    auto put = [&](const char* member, const std::string& text) {
        component::setSysText(layout.member(member), f18, text);
    };
    Value tname = record.get("tname"), lv = record.get("lv");
    put("font_social_teamname", tname.isString() ? tname.asString() : "");
    put("font_social_teamlv", lv.isNumber() ? engine::numberText(lv.asNumber()) : "");
    auto values = teamValues(record.get("roles"));
    const char* labels[5] = {"font_social_attck", "font_social_def", "font_social_speed", "font_social_tec",
                             "font_social_cooperate"};
    for (int i = 0; i < 5; ++i) put(labels[i], std::to_string(values[static_cast<std::size_t>(i)]));
    placeHeads();
    filled_ = true;
}

void FriendInfoScreen::placeHeads() {
    component::formationPosComp::SmallMap entries;
    try {
        // A record that yields no pitch data ends here with a log line. The texts are written by
        // then, so the panel still shows name, level and values.
        entries = formation::createSmallMapData(teamOf(record));
    } catch (const std::exception& e) {
        engine::log::print(std::string("friendsInfo: no pitch for the team: ") + e.what());
        return;
    }
    try {
        // pitch is null at the first fill and after each completed hide. If show() comes again
        // before that, the existing component takes the new entries instead of a second one being
        // made.
        if (!pitch) {
            pitchHolder = engine::Node::create();
            layout.node("frame_friendinfo_content")->addChild(pitchHolder);
            pitch = component::createFormationPosComp(agent, pitchHolder, entries, {}, 3);
        } else {
            pitch->data = entries;
        }
        pitch->createTeamHeadModelTwo();
        pitch->startAni();
    } catch (const std::exception& e) {
        engine::log::print(std::string("friendsInfo: ") + e.what());
    }
}

// Reopening hands the stored record back to show(), so the panel returns with the team it had
// last.
void FriendInfoScreen::tryShow() {
    if (shown_)
        hide();
    else
        show({record});
}

void FriendInfoScreen::onHide(const engine::Values&) {
    if (!shown_) return;
    std::weak_ptr<FriendInfoScreen> weak = shared_from_this();
    social::slide(agent, layout.node("frame_friendinfo"), tweenTables::kFriendInfo, "rightBackCloseArgs", [weak] {
        auto p = weak.lock();
        if (!p) return;
        // This timer adds 0.4 s after the slide's callback, and shownNow() stays true until it
        // ends. The screen is looked up again because it can go away in that time. The pitch is
        // removed before the node that holds it, and both pointers are cleared so that
        // placeHeads() builds a fresh pair.
        p->agent->timeout(kHideAfter, [weak] {
            auto q = weak.lock();
            if (!q) return;
            if (q->pitch) q->pitch->remove();
            q->pitch = nullptr;
            if (q->pitchHolder) q->pitchHolder->remove();
            q->pitchHolder = nullptr;
            q->layout.root->hide();
            q->shown_ = false;
            loadingSmaCardRes::releaseResources();
        });
    });
}

bool FriendInfoScreen::press(const std::string& selector) const {
    return component::fireTap(layout.selectors, selector);
}

std::string FriendInfoScreen::textOf(const std::string& member) const { return social::textOf(layout.member(member)); }

}  // namespace velmora::friendsInfo
