/*
 * Runs the team creation screen from layout to server reply. Building it sets up the carousel, the
 * name field and the listeners; entering checks the name and sends it with the front logo; the
 * reply either leaves the screen open for another try or stores the account and starts the game.
 * The module state and the callbacks hold the screen weakly, so they do not keep it alive. The
 * name field and the drag listeners are released by hand on hide, on success and when the agent is
 * destroyed.
 */
#include "scripts/ui/createPlayerTeam.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Screen.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "kilnplugins/ui/gestures.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "kilnplugins/wick/Connection.hpp"
#include "launcher/base.hpp"
#include "scripts/getRandomName.hpp"
#include "scripts/teamIcon.hpp"
#include "scripts/ui/createTextView.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace velmora::createPlayerTeam {

using engine::Value;

namespace {

constexpr double kDesignHeight = 640;
constexpr double kLowScreenShiftX = 10, kLowScreenShiftY = 85;

struct State {
    // Weak, so current() gives null once the screen's owners have let it go.
    std::weak_ptr<TeamScreen> screen;
};
State& state() { return engine::moduleState<State>(); }

uiManager::ScreenRegistrar reg(kModule, [](const engine::Agent::Ptr& agent, const Value&, const engine::Values&) {
    return std::static_pointer_cast<uiManager::Screen>(TeamScreen::make(agent));
});

}  // namespace

// Null means there is no text for the player: the value is not a number or the code is not listed.
// The reply handler then only logs the error.
const char* messageOf(const Value& err) {
    if (!err.isNumber()) return nullptr;
    switch (err.asInt()) {
        case 100012: return "名字长度不符合要求!";
        case 100010: return "名称中包含非法字符,\n请重新输入!";
        case 100009: return "该名称已被使用,\n请更换其他名称!";
        default: return nullptr;
    }
}

std::shared_ptr<TeamScreen> current() { return state().screen.lock(); }

// Covers a screen dropped without a hide or a successful reply, when nameView can still be set.
TeamScreen::~TeamScreen() { createTextView::destroyTextView(nameView); }

std::shared_ptr<TeamScreen> TeamScreen::make(const engine::Agent::Ptr& a) {
    auto s = std::make_shared<TeamScreen>();
    // enter() takes its weak pointer from self_, so this must be set before a button can call it.
    s->self_ = s;
    s->agent = a;
    s->layout = component::buildOnOwnStage(a, kLayout, {"frame_found_teamlogo"});
    component::goWithScreen(a, s->layout);
    s->rootNode = s->layout.root;
    state().screen = s;
    std::weak_ptr<TeamScreen> weak = s;
    // The name view is native: it goes with the screen's agent too.
    a->destroyed.add([weak] {
        if (auto p = weak.lock()) {
            // The listeners come off before the layout is removed, since detach() still works on
            // the logo frame. Clearing nameView keeps the destructor from handing over the same
            // field again.
            p->detach();
            createTextView::destroyTextView(p->nameView);
            p->nameView = nullptr;
            p->layout.remove();
        }
    });
    if (auto font = component::textOf(s->layout.member("font_found_team_name"))) font->setFont(sysfonts::sysfont20());

    // The seven logos on the carousel, logo 1 in front.
    auto frame = s->layout.node("frame_found_teamlogo");
    std::vector<engine::Node::Ptr> logos;
    // A logo whose picture is missing or not ready still gets an empty node. The list thus keeps
    // seven places, and a place on the carousel keeps matching its logo number, which is sent as
    // the team's resId.
    for (int i = 1; i <= kLogos; ++i) {
        auto n = engine::Node::create();
        if (auto uri = teamIcon::logo(i)) {
            auto t = engine::textures::loadNow(*uri);
            if (t && t->ready())
                n->setPresentation(std::make_shared<engine::ImageRect>(
                    t, engine::Rect{0, 0, double(t->width()), double(t->height())}));
        }
        frame->addChild(n);
        logos.push_back(n);
    }
    Nodes_turnArgs args;
    args.disX = 600;
    args.disY = 150;
    args.time = 0.5;
    args.x = 0;
    args.y = -150;
    args.difBrightness = 0.4;
    args.difScale = 0.6;
    s->carousel = Nodes_turn::create(a, logos, args);

    s->offerName();

    // The logo frame is the drag area.
    auto touch = ui::getOrRegisterNode(a, frame);
    if (touch) {
        touch->withShape(std::make_shared<ui::Rect>(-480, -348, 960, 450));
        touch->catchDrag();
        // Also marks that the drag listeners are attached: detach() does nothing while this is
        // null.
        s->dragNode_ = frame;
        auto& ev = ui::gestureEvents(frame);
        // Only the horizontal start is kept; the end of the drag compares against it in dragTo().
        s->dragBegin_ = ev.evDragBegin.add([weak](const engine::Node::Ptr&, ui::TouchEvent& t) {
            if (auto p = weak.lock()) p->dragStart_ = t.x;
        });
        s->dragEnd_ = ev.evDragEnd.add([weak](const engine::Node::Ptr&, ui::TouchEvent& t) {
            if (auto p = weak.lock()) p->dragTo(p->dragStart_, t.x);
        });
    }

    const std::vector<std::pair<std::string, std::function<void()>>> handlers = {
        {"bt_found_dice",
         [weak] {
             if (auto p = weak.lock()) p->offerName();
         }},
        {"bt_found_left",
         [weak] {
             if (auto p = weak.lock(); p && p->carousel) p->carousel->turn(false);
         }},
        {"bt_found_right",
         [weak] {
             if (auto p = weak.lock(); p && p->carousel) p->carousel->turn(true);
         }},
        {"bt_found_enter",
         [weak] {
             if (auto p = weak.lock()) p->enter();
         }},
        {"bt_found_close",
         [weak] {
             if (auto p = weak.lock()) p->close();
         }},
        {"bt_found_entername", [] {}},
    };
    component::attachDirectly(s->layout.selectors, handlers);
    return s;
}

// Serves both the first offer during make() and the dice button. The field is created when there
// is none and reused after that, so a new roll only replaces its text.
void TeamScreen::offerName() {
    std::string name = getRandomName::load()();
    if (!nameView) {
        auto content = engine::screen::contentSize();
        // The frame's position counts as an offset from the screen centre, hence the added half
        // sizes. Without the frame the offset is zero.
        auto at = layout.node("frame_found_team_name");
        double x = content.width / 2 + (at ? at->position().x : 0);
        double y = content.height / 2 + (at ? at->position().y : 0);
        // Screens lower than 640 need a correction. At a height of 600, x grows by 10 and y
        // changes by (640 - 600) / 2 - 85 = -65.
        if (content.height < kDesignHeight) {
            x += kLowScreenShiftX;
            y += (kDesignHeight - content.height) / 2 - kLowScreenShiftY;
        }
        nameView = createTextView::displayTextView(x, y);
    }
    nameView->setText(name);
    teamName = name;
}

// A drag from 100 to 160 calls turn(false), as the left button does; one from 100 to 40 calls
// turn(true), as the right button does.
void TeamScreen::dragTo(double startX, double endX) {
    if (!carousel) return;
    // Right of the start: the previous logo; anything else (a zero-length drag too): the next.
    carousel->turn(!(endX > startX));
}

void TeamScreen::enter() {
    // The field's text replaces the offered name, so what the player typed is what gets sent.
    // Without a field the name is empty.
    teamName = nameView ? nameView->text() : std::string();
    std::string name = teamName;
    std::weak_ptr<TeamScreen> weak = self_;
    // The callback carries its own copy of the name, so the text that was checked is the text
    // sent, even if the field changes meanwhile.
    createTextView::limitString(name, [weak, name] {
        auto p = weak.lock();
        if (!p) return;
        // Once the tip is up, each way out has to take it down: no connection, a reply, or a reply
        // after the screen is gone.
        tipbox::tip(p->agent);
        auto [conn, error] = base::getConnection();
        if (!conn) {
            engine::log::print("createTeam: no connection: " + error);
            tipbox::removetip();
            return;
        }
        // Read once and passed on to the reply, so turning the carousel during the request cannot
        // make the stored avatar differ from the logo sent.
        int chosen = p->logo();
        Value args = Value::table();
        args.set("resId", chosen);
        args.set("name", name);
        conn->sendRequest(
            [weak, name, chosen](const Value& msg) {
                if (auto q = weak.lock())
                    q->reply(msg, name, chosen);
                else
                    tipbox::removetip();
            },
            kCommand, args);
    });
}

// With an err value the account data stays untouched, and the name field and listeners remain for
// another try. Code 100009, for example, opens a one-button dialog, while an unlisted code goes
// only to the log.
void TeamScreen::reply(const Value& msg, const std::string& name, int chosen) {
    Value id = msg.get("deviceid");
    if (id.isString())
        base::saveDeviceID(id.asString());
    else if (!id.isNil())
        engine::log::print("createTeam: the reply's deviceid is not a text: " + id.toString());
    Value err = msg.get("err");
    if (!err.isNil()) {
        if (const char* text = messageOf(err))
            createConfirm::create(agent, {}, text, 6);
        else
            engine::log::print("createTeam: the server refused the team: " + err.toString());
        tipbox::removetip();
        return;
    }
    // Registration time, name and avatar are stored before ready(), the login notice and the load
    // of the game, so that code started by those steps can already read them.
    Value time = msg.get("newAccountTime");
    base::setRegTime(time);
    base::setRolename(name);
    base::setAvatar(Value(chosen));
    base::ready();
    base::_logined(true, base::userid(), name, time);
    director::load(Value("startGame"));
    detach();
    createTextView::destroyTextView(nameView);
    nameView = nullptr;
    tipbox::removetip();
}

// May be called repeatedly: the first call clears dragNode_, and later ones return at once. The
// stored ids belong to this node's events, so they must be removed before the node is forgotten.
void TeamScreen::detach() {
    if (!dragNode_) return;
    auto& ev = ui::gestureEvents(dragNode_);
    ev.evDragBegin.remove(dragBegin_);
    ev.evDragEnd.remove(dragEnd_);
    if (auto t = ui::getOrRegisterNode(agent, dragNode_)) t->stopCatchDrag();
    dragNode_ = nullptr;
}

void TeamScreen::close() { onHide({}); }

bool TeamScreen::shownNow() const { return layout.stage && layout.stage->visible(); }

void TeamScreen::show(const engine::Values&) {
    if (layout.stage) layout.stage->show();
}

void TeamScreen::tryShow() { shownNow() ? onHide({}) : show({}); }

// Hiding keeps the layout and carousel built. The native name field is not left to the stage and
// is destroyed separately.
void TeamScreen::onHide(const engine::Values&) {
    if (layout.stage) layout.stage->hide();
    detach();
    createTextView::destroyTextView(nameView);
    nameView = nullptr;
}

bool TeamScreen::press(const std::string& selector) { return component::fireTap(layout.selectors, selector); }

}  // namespace velmora::createPlayerTeam
