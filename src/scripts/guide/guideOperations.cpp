// The runner's built-in operations. Each gets the continuation first and the
// step's arguments after it, and calls the continuation once when its step
// is done. An argument of the wrong kind throws, which stops the guide cleanly.

#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/animation.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/scale9.hpp"
#include "kilnplugins/spotlight.hpp"
#include "kilnplugins/tapAnywhere.hpp"
#include "kilnplugins/ttffont.hpp"
#include "options.hpp"
#include "scripts/guide/guide.hpp"
#include "scripts/guide/guideActions.hpp"
#include "scripts/guide/guideInternal.hpp"
#include "scripts/logic/userInfo.hpp"

namespace velmora::guide {

using engine::Value;
using guideManager::Args;
using guideManager::Next;

// Script points are written for a 960 by 640 screen, and the code names the edge or corner they
// keep their distance from. On a 1136 by 640 screen the extra width is 176, so "RT" moves a point
// right by 176 and "MM" by 88. "LT", an empty code and an unknown one leave the point alone.
Point anchorPoint(Point p, const std::string& code, double cw, double ch) {
    double dx = cw - 960, dy = ch - 640;
    if (code == "MM") return {p.x + dx / 2, p.y + dy / 2};
    if (code == "LB") return {p.x, p.y + dy};
    if (code == "LT") return p;
    if (code == "RT") return {p.x + dx, p.y};
    if (code == "RB") return {p.x + dx, p.y + dy};
    return p;
}

// Below a height of 640, half the missing height is added to both x and y, plus a fixed offset. At
// height 600 the half is 20, so (100, 100) becomes (135, 130). Apply it after anchorPoint, as
// showTouchMask does.
Point spotlightCorrection(Point p, double ch) {
    if (ch >= 640) return p;
    double d = (640 - ch) / 2;
    return {p.x + d + 15, p.y + d + 10};
}

// The same half of the missing height as for the spotlight, but with offsets for the sprite: at
// height 600, (100, 100) becomes (140, 70).
Point handCorrection(Point p, double ch) {
    if (ch >= 640) return p;
    double d = (640 - ch) / 2;
    return {p.x + d + 20, p.y + d - 50};
}

// The row is found by position, so the table must stay sorted by line count without gaps. Three
// lines give the row {3, 116, -271}; a count outside 1 to 5 is turned away before the array is
// indexed.
std::optional<BubbleRow> bubbleRow(int lines) {
    static const BubbleRow rows[] = {{1, 70, -250}, {2, 96, -260}, {3, 116, -271}, {4, 138, -280}, {5, 158, -290}};
    if (lines < 1 || lines > 5) return std::nullopt;
    return rows[lines - 1];
}

namespace {

// ---- checked reads of the arguments ----
Value at(const Args& a, std::size_t i) { return i < a.size() ? a[i] : Value(); }

// A missing argument reads as nil and so fails here too. Messages count from 1, so index 4 is
// reported as argument 5.
double number(const Args& a, std::size_t i, const char* what) {
    Value v = at(a, i);
    if (!v.isNumber()) fail(std::string(what) + ": argument " + std::to_string(i + 1) + " is not a number");
    return v.asNumber();
}
// Only nil takes the fallback; a value of the wrong kind still fails, so a mistyped script
// argument is not hidden by the default.
double number(const Args& a, std::size_t i, const char* what, double fallback) {
    return at(a, i).isNil() ? fallback : number(a, i, what);
}
std::string text(const Args& a, std::size_t i, const char* what) {
    Value v = at(a, i);
    if (!v.isString()) fail(std::string(what) + ": argument " + std::to_string(i + 1) + " is not a text");
    return v.asString();
}
std::string optText(const Args& a, std::size_t i, const char* what) {
    return at(a, i).isNil() ? std::string() : text(a, i, what);
}
// Guide ids go through here: 7.0 is accepted as 7, while 2.5 fails instead of being cut down to
// another guide's id.
long long whole(const Args& a, std::size_t i, const char* what) {
    double d = number(a, i, what);
    if (d != std::floor(d)) fail(std::string(what) + ": argument " + std::to_string(i + 1) + " is not a whole number");
    return static_cast<long long>(d);
}

// The stage a step draws on; a step after the stage went has none.
engine::Stage2D::Ptr stageOf(Runner& r, const char* what) {
    if (!r.stage) fail(std::string(what) + ": the guide's stage is gone");
    return r.stage;
}

// Gives null both for an unknown name and for a member stored as null, so callers test the result
// before using it.
gameui::WidgetPtr layoutMember(Runner& r, const char* name) {
    auto it = r.layout.symbols.find(name);
    return it == r.layout.symbols.end() ? nullptr : it->second;
}

// Guide-layout positions: the bubble's members sit in a container at the
// bottom centre of the design screen, so x counts from the middle, y from the bottom.
void placeInLayout(const gameui::WidgetPtr& w, double x, double y) {
    if (auto n = w ? w->getNode() : nullptr) n->setPosition(x, y);
}

// A repeated name replaces its object, and the old node is removed first so that it does not stay
// on screen without an owner. Unnamed objects get "#1", "#2" and so on, which keeps them from
// replacing each other and still lets clearSprites reach them.
void store(Runner& r, const std::string& name, const engine::Node::Ptr& node) {
    std::string key = name.empty() ? "#" + std::to_string(++r.unnamed) : name;
    if (auto old = r.objects.find(key); old != r.objects.end() && old->second) old->second->remove();
    r.objects[key] = node;
}

// A node on the runner's stage, scaled by its factor on a small screen.
engine::Node::Ptr stageNode(Runner& r, const char* what) {
    auto n = stageOf(r, what)->newNode();
    if (r.scale) n->setScale(*r.scale);
    return n;
}

std::shared_ptr<gameui::Button3State> buttonOf(const gameui::WidgetPtr& w) {
    return std::dynamic_pointer_cast<gameui::Button3State>(w);
}

// The button's own node comes first because that is the one its taps arrive on; other widgets
// offer their touch node. The result can be null, which callers must check.
ui::NodePtr touchNodeOf(const gameui::WidgetPtr& w) {
    if (auto b = buttonOf(w); b && b->uiNode) return b->uiNode;
    return w->touchNode;
}

// A one-shot listener on the member's tap: the button's own tap event.
engine::ListenerId onTap(const gameui::WidgetPtr& w, std::function<void()> fn, const std::string& where) {
    auto b = buttonOf(w);
    if (!b || !b->evTapped) fail("无法找到相应的ui:" + where);
    return b->evTapped->addOnce(
        [fn = std::move(fn)](const engine::Node::Ptr&, ui::TouchEvent*, const gameui::WidgetPtr&) { fn(); });
}

// Listeners receive a null node and a null event here, so one that may be reached by a simulated
// tap must not rely on either.
void fireTap(const gameui::WidgetPtr& w) {
    if (auto b = buttonOf(w); b && b->evTapped) b->evTapped->fire(nullptr, nullptr, w);
}

std::string where(const Args& a) { return at(a, 0).toString() + ":" + at(a, 1).toString(); }

// ---- the operations the scripts use ----

void showScale9Mode(Runner& r, const Next& next, const Args& a) {
    const char* w = "showScale9Mode";
    std::string name = optText(a, 0, w), image = text(a, 1, w);
    // The arguments are read before anything is touched, so a bad one stops the step with the
    // layout unchanged.
    double sw = number(a, 2, w), sh = number(a, 3, w), width = number(a, 4, w), height = number(a, 5, w);
    double l = number(a, 6, w), t = number(a, 7, w), rr = number(a, 8, w), b = number(a, 9, w);
    double x = number(a, 10, w), y = number(a, 11, w), sx = number(a, 12, w, 1);
    auto frame = layoutMember(r, "frame_guide_s9");
    if (!frame || !frame->getNode()) raise("Cannot find symbols frame_guide_s9");
    // The layout counts x from the middle of the 960-wide design, so a script's x of 500 becomes
    // 20. The frame is a shared layout member: a second call also moves and stretches whatever is
    // still attached to it.
    placeInLayout(frame, x - 480, y);
    frame->getNode()->setScale(sx, frame->getNode()->scaleY());
    auto node = scale9::newScale9(frame->getNode(), image, sw, sh, width, height, l, t, rr, b);
    store(r, name, node);
    next();
}

void showText(Runner& r, const Next& next, const Args& a) {
    const char* w = "showText";
    std::string s = text(a, 0, w);
    double x = number(a, 1, w), y = number(a, 2, w), width = number(a, 3, w, 200);
    Value head = at(a, 4);
    if (!head.isNil() && !head.isNumber()) fail("showText: argument 5 is not a number");
    auto label = layoutMember(r, "font_guide_1");
    if (!label || !label->getNode()) raise("Cannot find symbols font_guide_1");
    auto font = sysfonts::sysfont20();
    if (!font) fail("showText: the 20-pixel font is not loaded");
    // The layout root is hidden again by the tap listener below, so each text has to show it anew.
    r.layout.root->show();
    auto t = std::make_shared<Text>(font, s);
    t->setMaxWidth(width);
    t->setAnchor(-0.5, -0.5);  // from its top-left corner
    label->getNode()->setPresentation(t);
    placeInLayout(label, x - 480, y);
    // Both backgrounds are hidden before guideAction gets the symbols, so neither is left over
    // from an earlier text. A missing one is only logged and the text still appears.
    for (const char* n : {"bg_guide_left", "bg_guide_right"}) {
        if (auto m = layoutMember(r, n))
            m->hide();
        else
            engine::log::print(std::string("NOTFIND") + n);
    }
    guideActions::guideAction(r.agent, static_cast<int>(head.asNumber(0)), r.layout.symbols);
    // The listener holds the runner weakly so that it does not keep a finished guide alive. It
    // hides the layout before calling next, because the next step may be another showText, whose
    // bubble would otherwise be hidden at once.
    std::weak_ptr<Runner> weak = r.weak_from_this();
    tapAnywhere(r.agent, [weak, next] {
        if (auto me = weak.lock(); me && me->layout.root) me->layout.root->hide();
        next();
    });
}

void clearSprites(Runner& r, const Next& next, const Args&) {
    // Nodes have to leave the scene before the map lets go of them, as dropping the pointer alone
    // would not take them off screen. The spotlight is kept outside this map and stays up.
    for (auto& [k, n] : r.objects)
        if (n) n->remove();
    r.objects.clear();
    next();
}

void removeSpotlight(Runner& r) {
    if (r.spotlight) r.spotlight->remove();
    r.spotlight.reset();
}

void showTouchMask(Runner& r, const Next& next, const Args& a) {
    const char* w = "showTouchMask";
    std::string image = text(a, 0, w);
    Point p{number(a, 1, w), number(a, 2, w)};
    double alpha = number(a, 3, w, 0.6), scale = number(a, 4, w, 1);
    std::string code = optText(a, 5, w);
    // The position is divided by the scale below, so zero cannot be allowed. With x at 300 and a
    // scale of 1.5 the image is placed at 200, which the scaling brings back to 300.
    if (scale <= 0) fail("showTouchMask: the scale must be above 0");
    // The runner tracks a single spotlight, so the old one must go before its pointer is
    // overwritten.
    removeSpotlight(r);
    p = spotlightCorrection(anchorPoint(p, code, r.contentWidth, r.contentHeight), r.contentHeight);
    auto holder = stageNode(r, w);
    // The image at the divided point on a node scaled by the step's scale: the
    // opening lands on the point, enlarged.
    auto image_ = spotlight::newSpotLightImage(holder, image, p.x / scale, p.y / scale);
    image_->setAlpha(alpha);
    image_->setScale(scale);
    r.spotlight = holder;
    next();
}

void hideTouchMask(Runner& r, const Next& next, const Args&) {
    removeSpotlight(r);
    next();
}

// Shared by showSprite and showSpriteMode, whose argument lists must therefore agree: sheet, mode
// and frame rate at indexes 1 to 3, action at 6 and rotation at 7. The name and position are left
// to the caller. Rotation is given in degrees and converted, so 90 becomes about 1.571 radians.
engine::Node::Ptr makeSprite(Runner& r, const engine::Node::Ptr& at, const Args& a, const char* w) {
    std::string sheet = text(a, 1, w);
    double mode = number(a, 2, w, 1), fps = number(a, 3, w, 20);
    std::string action = text(a, 6, w);
    double degrees = number(a, 7, w, 0);
    auto ani = Animation::newWithPlist(Value(sheet), Value(fps), static_cast<int>(mode));
    auto sprite = animation::newSpriteWith(at, r.agent, ani, SpriteAction(action));
    if (sprite) sprite->setRotation(degrees * std::numbers::pi / 180);
    return sprite;
}

void showSprite(Runner& r, const Next& next, const Args& a) {
    const char* w = "showSprite";
    std::string name = optText(a, 0, w);
    Point p{number(a, 4, w), number(a, 5, w)};
    std::string code = optText(a, 8, w);
    // The anchor shift comes first, then the small-screen correction, which works on the point in
    // real content coordinates.
    p = handCorrection(anchorPoint(p, code, r.contentWidth, r.contentHeight), r.contentHeight);
    auto node = stageNode(r, w);
    node->setPosition(p.x, p.y);
    makeSprite(r, node, a, w);
    store(r, name, node);
    next();
}

void waitButton(Runner& r, const Next& next, const Args& a) {
    auto m = r.member(at(a, 0), at(a, 1));
    Value delay = at(a, 2);
    if (!delay.isNil() && !delay.isNumber()) fail("waitButton: argument 3 is not a number");
    auto node = touchNodeOf(m);
    if (!node) fail("无法找到相应的ui:" + where(a));
    // The runner owns the filter and hands back a key, so the listener only needs the key and a
    // weak pointer to lift it. It is dropped before next, so the following step starts without
    // this step's restriction.
    int key = r.addFilter(ui::filter({node.get()}));
    std::weak_ptr<Runner> weak = r.weak_from_this();
    onTap(
        m,
        [weak, key, next] {
            if (auto me = weak.lock()) me->dropFilter(key);
            next();
        },
        where(a));
    // With a delay, the step taps the button itself if the player has not. The simulated tap runs
    // the listener above, so the filter is lifted and the guide goes on just as after a real tap.
    // The pending test prevents a second tap when the player was faster.
    if (delay.isNumber()) {
        std::weak_ptr<gameui::UIBase> wm = m;
        r.agent->timeout(delay.asNumber(), [wm, next] {
            if (auto mm = wm.lock(); mm && next.pending()) fireTap(mm);
        });
    }
}

void forceWait(Runner& r, const Next& next, const Args& a) {
    double s = number(a, 0, "forceWait", 0.5);
    // No node is listed, so the filter lets no button through until the timeout drops it, half a
    // second later by default.
    int key = r.addFilter(ui::filter({}));
    std::weak_ptr<Runner> weak = r.weak_from_this();
    r.agent->timeout(s, [weak, key, next] {
        if (auto me = weak.lock()) me->dropFilter(key);
        next();
    });
}

void waitForResume(Runner& r, const Next& next, const Args&) {
    // The listener exists only from this step on, so a resume that fires earlier is not
    // remembered.
    r.resumed.addOnce([next] { next(); });
}

void triggerGuide(Runner&, const Next& next, const Args& a) {
    // Despite the operation's name no guide is started here; the id goes to userInfo::guidedone.
    userInfo::guidedone(Value(whole(a, 0, "triggerGuide")));
    next();
}

// A button is switched through its own setEnabled, other widgets through their touch node. A
// widget with neither is left as it is and the step still ends.
void setEnabled(Runner& r, const Args& a, bool on) {
    auto m = r.member(at(a, 0), at(a, 1));
    if (auto b = buttonOf(m))
        b->setEnabled(on);
    else if (m->touchNode)
        on ? m->touchNode->enable() : m->touchNode->disable();
}
void lockButton(Runner& r, const Next& next, const Args& a) {
    setEnabled(r, a, false);
    next();
}
void unlockButton(Runner& r, const Next& next, const Args& a) {
    setEnabled(r, a, true);
    next();
}

void waitTap(Runner& r, const Next& next, const Args&) {
    tapAnywhere(r.agent, [next] { next(); });
}

void waitUI(Runner& r, const Next& next, const Args& a) {
    std::string name = text(a, 0, "waitUI");
    auto& st = internal::state();
    // Rising keys let settleLayoutWaits visit the waits in the order they began.
    std::uint64_t key = ++st.lastWait;
    auto agent = r.agent;
    // The listener's id is known only after done has been built and copied, so it lives in a
    // shared cell that every copy reads when it runs.
    auto frame = std::make_shared<engine::ListenerId>(0);
    std::weak_ptr<engine::Agent> weakAgent = agent;
    // Either the frame listener or settleLayoutWaits can call this. The map entry and the listener
    // both go before next, so the other path cannot end the step again.
    auto done = [key, frame, weakAgent, next] {
        internal::state().layoutWaits.erase(key);
        if (auto ag = weakAgent.lock()) ag->enterFrame.remove(*frame);
        next();
    };
    st.layoutWaits[key] = {name, done};
    // From the next frame on: a frame of this agent's time is past.
    double since = agent->time();
    *frame = agent->enterFrame.add([name, done, since](double now, double) {
        // The strict comparison skips a frame carrying the time at which the step began: with a
        // start at 2.0, a call at 2.0 is ignored and one at 2.016 looks for the layout.
        if (now > since && guideManager::symbols(name)) done();
    });
    // Gone with the runner.
    agent->destroyed.add([key] { internal::state().layoutWaits.erase(key); });
}

void endAndContinue(Runner& r, const Next& next, const Args& a) {
    long long id = whole(a, 0, "endAndContinue");
    // The old stage goes first because check runs the new guide's first step before it returns.
    // Its result is not used, so this step ends even when the other guide did not start.
    r.removeStage();
    guideManager::check(r.agent, id);
    next();
}

// ---- the operations no script uses ----

void wait(Runner& r, const Next& next, const Args& a) {
    // Unlike forceWait this sets no filter, so the player can still tap during the delay.
    r.agent->timeout(number(a, 0, "wait", 0), [next] { next(); });
}

void showMask(Runner& r, const Next& next, const Args&) {
    // Only a mask the runner already has is shown; without one the step simply ends. The alpha is
    // set again on each call.
    if (r.mask) {
        r.mask->setAlpha(0.6);
        r.mask->setVisible(true);
    }
    next();
}

void hideMask(Runner& r, const Next& next, const Args&) {
    if (r.mask) r.mask->setVisible(false);
    next();
}

void end(Runner& r, const Next& next, const Args&) {
    // Only the stage goes; the guide still moves on to its next step. A later step that needs the
    // stage fails in stageOf.
    r.removeStage();
    next();
}

void waitButtons(Runner& r, const Next& next, const Args& a) {
    Value list = at(a, 1);
    if (!list.isTable()) fail("waitButtons: argument 2 is not a list");
    std::vector<gameui::WidgetPtr> members;
    std::set<const ui::Node*> nodes;
    // Script lists count from 1. Every member and its touch node is resolved before the filter is
    // set, so a member that cannot be touched stops the step while touches are still unrestricted.
    for (std::size_t i = 1; i <= list.length(); ++i) {
        Value name = list.get(Value(static_cast<long long>(i)));
        auto m = r.member(at(a, 0), name);
        auto node = touchNodeOf(m);
        check(node != nullptr, "无法找到相应的ui:" + at(a, 0).toString() + ":" + name.toString());
        nodes.insert(node.get());
        members.push_back(m);
    }
    int key = r.addFilter(ui::filter(nodes));
    // Each member has its own one-shot listener, and tapping one leaves the others in place. The
    // shared flag makes a later tap on another member do nothing instead of calling next again.
    auto once = std::make_shared<bool>(false);
    std::weak_ptr<Runner> weak = r.weak_from_this();
    for (auto& m : members)
        onTap(
            m,
            [weak, key, next, once] {
                if (*once) return;
                *once = true;
                if (auto me = weak.lock()) me->dropFilter(key);
                next();
            },
            where(a));
}

// Changes the look only and fires no tap. A member that is not a button is passed over.
void selectLook(Runner& r, const Args& a, bool selected) {
    auto m = r.member(at(a, 0), at(a, 1));
    if (auto b = buttonOf(m)) selected ? b->setSelected() : b->setNormal();
}
void selectButton(Runner& r, const Next& next, const Args& a) {
    selectLook(r, a, true);
    next();
}
void unSelectButton(Runner& r, const Next& next, const Args& a) {
    selectLook(r, a, false);
    next();
}
void hideNode(Runner& r, const Next& next, const Args& a) {
    r.member(at(a, 0), at(a, 1))->hide();
    next();
}
void showNode(Runner& r, const Next& next, const Args& a) {
    r.member(at(a, 0), at(a, 1))->show();
    next();
}

// The node comes straight from the stage, so the position gets neither an anchor shift nor the
// small-screen scale. With topLeft the point is the text's upper left corner; otherwise the text
// keeps its default anchor.
void tipText(Runner& r, const Args& a, const char* w, bool topLeft) {
    std::string name = optText(a, 0, w), s = text(a, 1, w);
    double x = number(a, 2, w), y = number(a, 3, w), width = number(a, 4, w, 200);
    auto font = sysfonts::sysfont18();
    if (!font) fail(std::string(w) + ": the 18-pixel font is not loaded");
    auto node = stageOf(r, w)->newNode();
    auto t = std::make_shared<Text>(font, s);
    t->setMaxWidth(width);
    if (topLeft) t->setAnchor(-0.5, -0.5);
    node->setPresentation(t);
    node->setPosition(x, y);
    store(r, name, node);
}
void showTip(Runner& r, const Next& next, const Args& a) {
    tipText(r, a, "showTip", false);
    next();
}
void showTextSprite(Runner& r, const Next& next, const Args& a) {
    tipText(r, a, "showTextSprite", true);
    next();
}

void showScale9(Runner& r, const Next& next, const Args& a) {
    const char* w = "showScale9";
    std::string name = optText(a, 0, w), image = text(a, 1, w);
    // Takes its arguments in the same order as showScale9Mode up to y, but draws on the stage, so
    // x is used without the shift of 480 and there is no stretch factor.
    auto node = stageOf(r, w)->newNode();
    node->setPosition(number(a, 10, w), number(a, 11, w));
    scale9::newScale9(node, image, number(a, 2, w), number(a, 3, w), number(a, 4, w), number(a, 5, w), number(a, 6, w),
                      number(a, 7, w), number(a, 8, w), number(a, 9, w));
    store(r, name, node);
    next();
}

void showSpriteMode(Runner& r, const Next& next, const Args& a) {
    const char* w = "showSpriteMode";
    std::string name = optText(a, 0, w);
    auto holder = layoutMember(r, "frame_guide_sprite");
    if (!holder || !holder->getNode()) raise("Cannot find symbols frame_guide_sprite");
    // As in showScale9Mode, x is turned into an offset from the middle and the holder is shared,
    // so a second sprite moves an earlier one that is still attached. No anchor code is read here.
    placeInLayout(holder, number(a, 4, w) - 480, number(a, 5, w));
    auto node = engine::Node::create();
    holder->getNode()->addChild(node);
    makeSprite(r, node, a, w);
    store(r, name, node);
    next();
}

void showImage(Runner& r, const Next& next, const Args& a) {
    const char* w = "showImage";
    std::string name = optText(a, 0, w), image = text(a, 1, w);
    auto node = stageOf(r, w)->newNode();
    node->setPosition(number(a, 2, w), number(a, 3, w));
    node->setRotation(number(a, 4, w, 0) * std::numbers::pi / 180);
    // The texture is needed at once because its width and height define the rectangle, which shows
    // the whole image at its own size.
    auto t = engine::textures::loadNow(scale9::imageUri(image));
    node->setPresentation(
        std::make_shared<engine::ImageRect>(t, engine::Rect{0, 0, double(t->width()), double(t->height())}));
    store(r, name, node);
    next();
}

void removeSprite(Runner& r, const Next& next, const Args& a) {
    std::string name = text(a, 0, "removeSprite");
    // An unknown name is ignored and the guide goes on. A known one leaves the scene and the map
    // together, so the name is free again.
    if (auto it = r.objects.find(name); it != r.objects.end()) {
        if (it->second) it->second->remove();
        r.objects.erase(it);
    }
    next();
}

void optionGuide(Runner&, const Next& next, const Args& a) {
    long long id = whole(a, 0, "optionGuide");
    Value rec = options::option();
    Value list = rec.get("guide");
    // The first id finds no list, so one is created and put into the record before the push. Ids
    // are appended without a look at those already there, and the options are saved before the
    // guide goes on.
    if (!list.isTable()) {
        list = Value::table();
        rec.set("guide", list);
    }
    list.push(Value(id));
    options::save();
    next();
}

// Built once, on the first lookup. A new operation can be found by scripts only after it has an
// entry here, under the exact name the script uses.
const std::map<std::string, Operation>& table() {
    static const std::map<std::string, Operation> t = {
        {"showScale9Mode", showScale9Mode},
        {"showText", showText},
        {"clearSprites", clearSprites},
        {"showTouchMask", showTouchMask},
        {"hideTouchMask", hideTouchMask},
        {"showSprite", showSprite},
        {"waitButton", waitButton},
        {"forceWait", forceWait},
        {"waitForResume", waitForResume},
        {"triggerGuide", triggerGuide},
        {"lockButton", lockButton},
        {"unlockButton", unlockButton},
        {"waitTap", waitTap},
        {"waitUI", waitUI},
        {"endAndContinue", endAndContinue},
        {"wait", wait},
        {"showMask", showMask},
        {"hideMask", hideMask},
        {"end", end},
        {"waitButtons", waitButtons},
        {"selectButton", selectButton},
        {"unSelectButton", unSelectButton},
        {"hideNode", hideNode},
        {"showNode", showNode},
        {"showTip", showTip},
        {"showTextSprite", showTextSprite},
        {"showScale9", showScale9},
        {"showSpriteMode", showSpriteMode},
        {"showImage", showImage},
        {"removeSprite", removeSprite},
        {"optionGuide", optionGuide},
    };
    return t;
}

}  // namespace

// An unknown name gives an empty function, so the caller must test the result before calling it.
Operation builtIn(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second;
}

// The names come out in alphabetical order because the map is sorted by key.
std::vector<std::string> builtInNames() {
    std::vector<std::string> out;
    for (const auto& [k, v] : table()) out.push_back(k);
    return out;
}

}  // namespace velmora::guide
