/*
 * Runs two popup screens, one for the formation and one for the tactic. Each is built hidden by
 * make, gets its tiles as replies arrive and is revealed by show. A formation tile sets its
 * formation at the tap, and the screen remembers the resulting line-up for its opener; a tactics
 * tile only marks a choice, which is sent on closing. Module state holds the screen made last by a
 * weak pointer, so current gives null once that screen is destroyed.
 */
#include "scripts/ui/managecenter/teamform.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/netHelper.hpp"
#include "scripts/support/functions.hpp"

namespace velmora::teamFormScreen {

using engine::Value;

namespace {

struct State {
    std::weak_ptr<FormScreen> screen;
};
State& state() { return engine::moduleState<State>(); }

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(FormScreen::make(agent));
});

const funcs::CutRect kStripRect{-5, -10, 937, 640};

}  // namespace

FormScreenPtr current() { return state().screen.lock(); }

FormScreenPtr FormScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<FormScreen>();
    s->agent_ = agent;
    s->layout_ = component::buildOnOwnStage(agent, kLayout, {"frame_formation_content", "frame_formation_dot"});
    component::goWithScreen(agent, s->layout_);
    s->rootNode = s->layout_.root;
    s->layout_.root->hide();
    state().screen = s;
    std::weak_ptr<FormScreen> weak = s;
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout_.remove();
    });
    registerSelectors(s->layout_.selectors, {{"bt_formation_close", [weak] {
                                                  if (auto p = weak.lock()) p->hide();
                                              }}});
    // build calls shared_from_this, which works only once a shared_ptr owns the screen, so this
    // cannot move into the constructor.
    s->build();
    return s;
}

void FormScreen::build() {
    lineUp_ = formation::lineUp();
    // Null entries are laid out first so that each tile can go to its own place in whatever order
    // the details arrive.
    tiles_.assign(formation::kIds.size(), nullptr);
    auto content = layout_.member("frame_formation_content");
    strip_ = engine::Node::create();
    content->getNode()->addChild(strip_);
    std::weak_ptr<FormScreen> weak = shared_from_this();
    // The levels once (one request when none are held), then the eight tiles in order.
    formation::getFormationLv([weak](const Error& err, const formation::Levels&) {
        auto self = weak.lock();
        if (!self || !self->agent_ || self->agent_->removed()) return;
        if (err) {
            // An error that netHelper counts as already shown is not warned about again.
            if (!netHelper::alreadyShown(err)) warning("teamform: no formation levels: " + err.text());
            return;
        }
        // Set before the first tile is made: all tiles share group_ and so work from the same
        // snapshot of owned footballers.
        self->group_->owned =
            std::make_shared<const std::vector<testFormFilter::Footballer>>(testFormFilter::ownedNow());
        for (int index = 1; index <= static_cast<int>(formation::kIds.size()); ++index)
            formation::getFormData(index, [self, index](const Error& e, const formation::Detail& detail) {
                // One failed formation leaves its entry null and does not stop the others.
                if (e) return warning("teamform: no details of formation " + std::to_string(index) + ": " + e.text());
                self->tile(index, detail);
            });
    });

    auto dotHolder = layout_.member("frame_formation_dot");
    for (int i = 1; i <= 2; ++i) dots_.push_back(component::createOneDot(agent_, dotHolder, i, 2));
    // The dots must exist by now, since pageReached ignores a page beyond their number.
    pageReached(1);

    scroll_ = funcs::createScrollPage(agent_, strip_, content->getNode(), {0, kPageWidth}, kStripRect,
                                      [weak](std::optional<int> page) {
                                          // The scroll may report no page at all, and the dots
                                          // then stay as they are.
                                          if (auto self = weak.lock(); self && page) self->pageReached(*page);
                                      },
                                      {.friction = 2000, .pinFriction = 5000, .maxValue = 960});
}

void FormScreen::tile(int index, const formation::Detail& detail) {
    teamTiles::FormArgs args{detail, lineUp_};
    auto t = teamTiles::createFormSelector(agent_, strip_, args, index, false, group_);
    std::weak_ptr<FormScreen> weak = shared_from_this();
    t->AddSelection([weak](const Error& err, const formation::LineUpPtr& lineUp) {
        auto self = weak.lock();
        if (!self) return;
        if (err) {
            if (!netHelper::alreadyShown(err)) warning("teamform: form.setform refused: " + err.text());
            return;
        }
        self->handBack_ = lineUp;
    });
    // Indexes count from 1 and entries from 0, so formation 8 lands in entry 7.
    tiles_[static_cast<std::size_t>(index - 1)] = t;
}

// Pages count from 1, and a page without a dot changes nothing. Going from page 1 to page 2 hides
// dots_[0], shows dots_[1] and leaves lit_ at 2; a lit_ of 0 means no page has been reached yet.
void FormScreen::pageReached(int page) {
    if (page < 1 || page > static_cast<int>(dots_.size())) return;
    if (lit_ >= 1) dots_[static_cast<std::size_t>(lit_ - 1)]->dotHide();
    for (std::size_t i = 0; i < dots_.size(); ++i)
        if (static_cast<int>(i) + 1 != page) dots_[i]->dotHide();
    dots_[static_cast<std::size_t>(page - 1)]->dotShow();
    lit_ = page;
}

// False for a number out of range and for a dot whose layout has no "bg_dot", so it can be asked
// at any time.
bool FormScreen::dotLit(int n) const {
    return n >= 1 && n <= static_cast<int>(dots_.size()) && dots_[static_cast<std::size_t>(n - 1)]->member("bg_dot") &&
           dots_[static_cast<std::size_t>(n - 1)]->shown("bg_dot");
}

void FormScreen::show(const engine::Values& args) {
    back_ = args.empty() ? Value() : args[0];
    shown_ = true;
    layout_.root->show();
}

// onHide has emptied back_ by the time a closed screen is toggled open again, so that opening
// calls nobody back.
void FormScreen::tryShow() {
    if (shown_)
        hide();
    else
        show({back_});
}

void FormScreen::onHide(const engine::Values&) {
    // A second hide stops here, which keeps the callback to one call for each show.
    if (!shown_) return;
    shown_ = false;
    layout_.root->hide();
    if (scroll_) scroll_->stopCatchScroll();
    // The callback is moved out of the member before it is called, so if it shows this screen
    // again, the new callback set by show is not wiped afterwards.
    Value back = back_;
    back_ = Value();
    if (back.isFunction()) back.call({handBack_ ? Value(std::make_shared<LineUpValue>(handBack_)) : Value()});
}

bool FormScreen::press(const std::string& selector) const { return component::fireTap(layout_.selectors, selector); }
bool FormScreen::visible() const { return shown_ && layout_.root->getNode()->visible(); }

}  // namespace velmora::teamFormScreen

namespace velmora::teamTacticsScreen {

using engine::Value;

namespace {

struct State {
    std::weak_ptr<TacticsScreen> screen;
};
State& state() { return engine::moduleState<State>(); }

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(TacticsScreen::make(agent));
});

}  // namespace

TacticsScreenPtr current() { return state().screen.lock(); }

TacticsScreenPtr TacticsScreen::make(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<TacticsScreen>();
    s->agent_ = agent;
    s->layout_ = component::buildOnOwnStage(agent, kLayout, {"frame_tactical_content"});
    component::goWithScreen(agent, s->layout_);
    s->rootNode = s->layout_.root;
    s->layout_.root->hide();
    state().screen = s;
    std::weak_ptr<TacticsScreen> weak = s;
    agent->destroyed.add([weak] {
        if (auto p = weak.lock()) p->layout_.remove();
    });
    registerSelectors(s->layout_.selectors, {{"bt_tactical_close", [weak] {
                                                  if (auto p = weak.lock()) p->hide();
                                              }}});
    tactics::getTacticData([weak](const Error& err, const tactics::Details& details) {
        auto self = weak.lock();
        if (!self || self->agent_->removed()) return;
        if (err) {
            if (!netHelper::alreadyShown(err)) warning("teamTactics: form.gettactics refused: " + err.text());
            return;
        }
        auto host = self->layout_.node("frame_tactical_content");
        // The shorter of the two lists decides, so a reply with more entries than known ids makes
        // no extra tiles.
        for (std::size_t i = 0; i < details.size() && i < tactics::kIds.size(); ++i) {
            auto t = teamTiles::createTacticsSelector(self->agent_, host, static_cast<int>(i) + 1, details[i], false);
            t->tacticsAddListner([weak](int index, int tid) {
                if (auto p = weak.lock()) p->mark(index, tid, true);
            });
            self->tiles_.push_back(t);
        }
        // Comes after the tiles, because mark refuses an index beyond their number. An unknown
        // tactic gives index 0 and marks nothing.
        self->current_ = tactics::getNowTactic().value_or(0);
        if (int index = teamTiles::tacticIndex(self->current_)) self->mark(index, self->current_, false);
    });
    return s;
}

// Moves the single mark; a tap on the marked tile does nothing. Only a tap passes choice as true,
// so marking the tactic in use leaves chosen_ at 0. If tile 1 is in use and the player taps 3 and
// then 1, chosen_ ends equal to current_ and closing sends nothing.
void TacticsScreen::mark(int index, int tid, bool choice) {
    if (index == marked_ || index < 1 || index > static_cast<int>(tiles_.size())) return;
    if (marked_ >= 1) tiles_[static_cast<std::size_t>(marked_ - 1)]->setMarked(false);
    tiles_[static_cast<std::size_t>(index - 1)]->setMarked(true);
    marked_ = index;
    if (choice) chosen_ = tid;
}

void TacticsScreen::show(const engine::Values&) {
    shown_ = true;
    layout_.root->show();
}

void TacticsScreen::tryShow() {
    if (shown_)
        hide();
    else
        show({});
}

void TacticsScreen::onHide(const engine::Values&) {
    if (!shown_) return;
    shown_ = false;
    // A chosen_ of 0 means no tile was tapped. It is cleared below, so a later close without a new
    // tap does not send the same choice again.
    if (chosen_ != 0 && chosen_ != current_) tactics::changeTactic(chosen_);
    chosen_ = 0;
    layout_.root->hide();
}

bool TacticsScreen::press(const std::string& selector) const { return component::fireTap(layout_.selectors, selector); }
bool TacticsScreen::visible() const { return shown_ && layout_.root->getNode()->visible(); }

}  // namespace velmora::teamTacticsScreen
