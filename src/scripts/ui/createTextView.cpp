/*
 * Places text fields over a layout, judges team names and runs the popup that asks for a friend
 * id. The popup scales its frame in, and the text field opens when that effect ends; either button
 * takes the field away first, scales the frame out and then hides the root. shown_ and closing_
 * gate this path, so a second tap or a late effect callback does nothing. newAddFriend builds the
 * popup through the class registry, so its callback travels as a script value and is unwrapped
 * again on the way to init.
 */
#include "scripts/ui/createTextView.hpp"

#include <charconv>

#include "engine/Platform.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/gameui/ScreenMask.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/lang_ex.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/shared/createConfirm.hpp"

namespace velmora::createTextView {

std::pair<double, double> defaultBox() {
    const std::string& os = engine::platform::osName();
    if (os == engine::platform::kDesktop) return {210, 42};
    if (os == "Android" || os == "android") return {210, 80};
    return {210, 46};
}

engine::textentry::FieldPtr displayTextView(double x, double y, std::optional<double> width,
                                            std::optional<double> height) {
    auto at = engine::screen::contentToView({x, y});
    double s = engine::screen::contentScale();
    // On ios both the position and the scale are divided by the view scale: with a view scale of 2
    // and a content scale of 1, view x 200 becomes 100 and the default width 210 becomes 105.
    if (engine::platform::osName() == "ios") {
        double v = engine::screen::viewScale();
        at.x /= v, at.y /= v, s /= v;
    }
    auto [w, h] = defaultBox();
    engine::textentry::Options options;
    options.rect = {at.x, at.y, width.value_or(w) * s, height.value_or(h) * s};
    return engine::textentry::open(std::move(options));
}

void destroyTextView(const engine::textentry::FieldPtr& view) {
    // Null is accepted because a popup can be closed before its field has opened.
    if (view) view->remove();
}

std::optional<std::string> nameProblem(const std::string& text) {
    // Counted by decoding, so two- and four-byte characters count once each.
    auto points = utf8_2_unicode(text);
    if (points.size() < 2 || points.size() > 6) return std::string(kLengthText);
    for (std::uint32_t c : points) {
        // Passes U+4E00 to U+9FBF and the ASCII digits and letters. A space, an underscore or a
        // full-width letter fails, and the first such character ends the check.
        bool ok =
            (c >= 0x4E00 && c <= 0x9FBF) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ok) return std::string(kCharacterText);
    }
    return std::nullopt;
}

void limitString(const std::string& text, std::function<void()> callback) {
    if (auto problem = nameProblem(text)) {
        createConfirm::create(nullptr, nullptr, *problem, 6);
        return;
    }
    if (callback) callback();
}

}  // namespace velmora::createTextView

namespace velmora {

using engine::Value;

std::optional<long long> friendId(const std::string& text) {
    // The digit test comes before the parse because from_chars alone would accept a leading minus
    // sign. Leading zeros pass, so "007" gives 7.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    long long id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // An id above 9223372036854775807 makes from_chars report an error, so it yields none instead
    // of a wrapped number.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return id;
}

namespace {
ClassModule addFriendClass("createAddFriend", "", [] {
    return ClassSpec{
        .make = makeObject<createAddFriend>,
        .initialisers = {{"", initialiser<createAddFriend>([](createAddFriend& self, std::span<const Value> a) {
                              // Arguments are read by position, agent then callback. A missing one
                              // reads as an empty value, and a second argument that is not a
                              // function leaves the callback empty.
                              auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                              Value cb = at(1);
                              createAddFriend::Callback callback;
                              if (cb.isFunction())
                                  callback = [cb](std::optional<long long> id) {
                                      cb.call({id ? Value(*id) : Value()});
                                  };
                              self.init(at(0).as<engine::Agent>(), std::move(callback));
                              return Value();
                          })}}};
});
}  // namespace

gameui::WidgetPtr createAddFriend::member(const char* name) const {
    auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : it->second;
}

void createAddFriend::init(const engine::Agent::Ptr& agent, Callback callback) {
    check(agent != nullptr && !agent->removed(), "createAddFriend needs an agent");
    rtAgent = agent;
    // An empty callback is replaced by one that does nothing, so add can call it without a test.
    callback_ = callback ? std::move(callback) : [](std::optional<long long>) {};
    // Not fitted to the screen: the friends screen centres the root itself.
    auto built =
        gameui::newCCB(rtAgent, gameui::Father(), "res://res/ui/Resources/friend_add.ccb", &symbols, &selectors);
    rootNode = built.root;
    stage_ = built.root->stage;
    // Later code uses these members without testing them, so a layout lacking one is refused here,
    // after the stage built for it has been removed.
    for (const char* name :
         {"frame_addfriend_addfriend", "frame_addfriend_name", "bt_addfriend_add", "bt_addfriend_close"})
        if (!member(name) || !member(name)->getNode()) {
            if (stage_) stage_->remove();
            throw LayoutError(std::string("res://res/ui/Resources/friend_add.ccb: no member ") + name);
        }
    shown_ = true;
    rootNode->show();
    gameui::coverBeneath(rootNode);
    effect = newTwoUIEffect(rtAgent);
    // The popup owns the effect and the selectors, so their callbacks hold it weakly; a strong
    // pointer would form a cycle. init therefore needs an object already owned by a shared_ptr.
    std::weak_ptr<createAddFriend> self = std::static_pointer_cast<createAddFriend>(shared_from_this());
    effect->initEffectScale(member("frame_addfriend_addfriend")->getNode(), [self] {
        auto p = self.lock();
        // A close during the pop-in sets closing_, and this test then keeps a field from opening
        // over a popup that is leaving.
        if (!p || !p->shown_ || p->closing_) return;
        // The frame's position is relative to the layout's origin, which centre() puts in the
        // middle of the content. With content 960 wide and x at -100, the field goes to 380, so
        // the opener must have called centre().
        auto [x, y] = p->member("frame_addfriend_name")->getPosition();
        auto content = engine::screen::contentSize();
        p->view_ = createTextView::displayTextView(content.width / 2 + x, content.height / 2 + y);
    });
    for (auto [name, fn] : {std::pair{"bt_addfriend_add", &createAddFriend::add},
                            std::pair{"bt_addfriend_close", &createAddFriend::close}}) {
        auto it = selectors.find(name);
        if (it == selectors.end() || !it->second) continue;
        component::bindToModule(it->second, rtAgent, [self, fn = fn] {
            if (auto p = self.lock()) ((*p).*fn)();
        });
    }
}

void createAddFriend::popOut(std::function<void()> after) {
    // Nothing in this class clears closing_, so a popup closes once and cannot be used again.
    closing_ = true;
    createTextView::destroyTextView(view_);
    view_.reset();
    std::weak_ptr<createAddFriend> self = std::static_pointer_cast<createAddFriend>(shared_from_this());
    effect->closeEffectScale(member("frame_addfriend_addfriend")->getNode(), [self, after] {
        auto p = self.lock();
        if (!p) return;
        p->shown_ = false;
        p->rootNode->hide();
        if (after) after();
    });
}

void createAddFriend::add() {
    if (!shown_ || closing_) return;
    // No field yet (the pop-in still playing) hands nothing on.
    std::optional<long long> id = view_ ? friendId(view_->text()) : std::nullopt;
    // The id has been read by now, since popOut removes the field. The callback is copied so that
    // it does not depend on the popup's lifetime, and it runs after the root is hidden.
    auto cb = callback_;
    popOut([cb, id] { cb(id); });
}

void createAddFriend::close() {
    if (!shown_ || closing_) return;
    popOut(nullptr);
}

void createAddFriend::centre() {
    auto content = engine::screen::contentSize();
    rootNode->getNode()->setPosition(content.width / 2, content.height / 2);
}

AddFriendPtr newAddFriend(const engine::Agent::Ptr& agent, createAddFriend::Callback callback) {
    // Wraps the typed callback for the registry's constructor; an argument that is missing or not
    // a number comes back as no id.
    Value cb = callback ? Value::function([callback](std::span<const Value> a) {
        callback(!a.empty() && a[0].isNumber() ? std::optional<long long>(a[0].asInt()) : std::nullopt);
        return Value();
    })
                        : Value();
    Value a[] = {Value(agent), cb};
    return construct<createAddFriend>(requireClass("createAddFriend"), "new", a);
}

}  // namespace velmora
