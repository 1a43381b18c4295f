/*
 * Plays keyframe timelines on the nodes of a layout. playAction has preposition() turn the named
 * action's table into layers of channels with sorted keys, kept for later plays, and a zero
 * timeout then starts a pass. On each frame of its agent the pass evaluates the channels at the
 * elapsed time and writes the values to nodes or to the sound function, until no channel has a key
 * ahead. endPass() then schedules a replay if the data asks for one and calls the callback.
 * remove() ends the player, while the hooks and the sprites in the module state are shared between
 * players.
 */
#include "kilnplugins/action.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/kiln_error.hpp"

namespace velmora {

using engine::Value;

namespace {

struct State {
    // The hooks may be unset: layers then get no new sprite and sounds are skipped, but loading a
    // layout raises an error.
    action::SpriteMaker spriteMaker;
    action::LayoutLoader layoutLoader;
    action::SoundFunction sound;
    // The sprite each node got from its first sprite layer, shared by later layers and players.
    std::vector<std::pair<engine::Node::Weak, std::shared_ptr<LayerSprite>>> sprites;
};

State& state() { return engine::moduleState<State>(); }

// Decides how readValue reads a keyframe, whether values are interpolated, and what applyKey does
// with them. Setter stands for the operations that setterNamed resolves.
enum class Kind {
    X,
    Y,
    Rotation,
    ScaleX,
    ScaleY,
    Alpha,
    Position,
    Scale,
    MaskColor,
    Z,
    Show,
    Hide,
    Scissor,
    Audio,
    Setter
};

// Step kinds hold a key's value until the next key and apply it once. The other kinds, Setter
// included, are interpolated on every frame between two keys.
bool isStep(Kind k) {
    return k == Kind::MaskColor || k == Kind::Z || k == Kind::Show || k == Kind::Hide || k == Kind::Scissor ||
           k == Kind::Audio;
}

// Node operations a timeline may name as a channel of its own.
using Setter = void (*)(engine::Node&, double);
// The lambdas capture nothing, so they convert to plain function pointers. A name added here
// becomes a channel through kindNamed without further changes, and its value is a single
// interpolated number.
std::optional<Setter> setterNamed(const std::string& name) {
    if (name == "setBrightness") return [](engine::Node& n, double v) { n.setBrightness(v); };
    if (name == "setRotation") return [](engine::Node& n, double v) { n.setRotation(v); };
    if (name == "setScale") return [](engine::Node& n, double v) { n.setScale(v); };
    if (name == "setZ") return [](engine::Node& n, double v) { n.setZ(v); };
    return std::nullopt;
}

// Names are case-sensitive, and similar ones differ in what they take: "scale" wants a pair in
// percent, "setScale" one plain number.
std::optional<Kind> kindNamed(const std::string& name) {
    static const std::map<std::string, Kind> kinds = {{"x", Kind::X},
                                                      {"y", Kind::Y},
                                                      {"rotation", Kind::Rotation},
                                                      {"scalex", Kind::ScaleX},
                                                      {"scaley", Kind::ScaleY},
                                                      {"setAlpha", Kind::Alpha},
                                                      {"position", Kind::Position},
                                                      {"scale", Kind::Scale},
                                                      {"setMaskColor", Kind::MaskColor},
                                                      {"z", Kind::Z},
                                                      {"show", Kind::Show},
                                                      {"hide", Kind::Hide},
                                                      {"scissor", Kind::Scissor},
                                                      {"audioPlay", Kind::Audio}};
    if (auto it = kinds.find(name); it != kinds.end()) return it->second;
    if (setterNamed(name)) return Kind::Setter;
    return std::nullopt;
}

// Frame numbers arrive as numbers, or as texts from JSON timelines.
std::optional<double> frameOf(const Value& key) {
    if (key.isNumber()) return key.asNumber();
    if (!key.isString()) return std::nullopt;
    const std::string& s = key.asString();
    double f = 0;
    // The whole text must be a number: "12" is frame 12, while "12a" and " 12" are refused.
    // from_chars also accepts "inf" and "nan", which buildChannel filters out.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return f;
}

// Copies list items 1 to count into key.v, starting at `from`. On failure the key may be partly
// filled, so the caller must discard it.
bool numbers(const Value& v, std::size_t from, std::size_t count, Action::Key& key) {
    for (std::size_t i = 0; i < count; ++i) {
        Value c = v.get(Value(static_cast<long long>(i + 1)));
        if (!c.isNumber()) return false;
        key.v[from + i] = c.asNumber();
    }
    return true;
}

// Fills the key's value from the keyframe's value; false for a value of the wrong shape.
bool readValue(Kind kind, const Value& v, Action::Key& key) {
    switch (kind) {
        case Kind::Show:
        // The frame alone matters here, so whatever value the key has is accepted.
        case Kind::Hide: return true;
        case Kind::Rotation:
            if (v.isTable()) {
                if (!numbers(v, 0, 2, key)) return false;
                // A pair means full turns and degrees, stored in radians: {1, 90} is 450 degrees,
                // about 7.854. A plain number is stored unchanged by the code at the end.
                key.v[0] = (key.v[0] * 360 + key.v[1]) * std::numbers::pi / 180;
                return true;
            }
            break;
        case Kind::Position:
        case Kind::Scale: return v.isTable() && numbers(v, 0, 2, key);
        case Kind::MaskColor:
            if (!v.isTable() || !numbers(v, 0, 3, key)) return false;
            // The fourth component may be left out and is then 1.
            key.v[3] = v.length() >= 4 ? v.get(Value(4)).asNumber(1) : 1;
            return true;
        // Taken as x, y, width and height; applyKey turns {10, 20, 30, 40} into the corners (10,
        // 20) and (40, 60).
        case Kind::Scissor: return v.isTable() && numbers(v, 0, 4, key);
        case Kind::Audio:
            if (v.isString()) {
                // A bare string is the sound with 100 as its number; a list can give its own
                // number in second place.
                key.text = v.asString(), key.v[0] = 100;
                return true;
            }
            if (!v.isTable() || !v.get(Value(1)).isString()) return false;
            key.text = v.get(Value(1)).asString();
            key.v[0] = v.get(Value(2)).isNumber() ? v.get(Value(2)).asNumber() : 100;
            return true;
        default: break;
    }
    // The kinds that take a single number end up here, as does a rotation that is not a table.
    if (!v.isNumber()) return false;
    key.v[0] = v.asNumber();
    return true;
}

}  // namespace

// One animated property of a layer. evaluate() relies on the keys being sorted by frame, which
// buildChannel sees to.
struct Action::Channel {
    Kind kind = Kind::X;
    std::string name;
    Setter setter = nullptr;
    std::vector<Key> keys;
    // stopPass() sets this back to -1; otherwise a replay would not apply a key with the same
    // index again.
    int applied = -1;  // the step key applied last in this pass
};

// One timeline entry bound to its node. The weak reference lets the node disappear while the
// action is prepared or playing.
struct Action::Layer {
    std::string symbol;
    engine::Node::Weak node;
    double fps = 12;
    std::string act;
    std::shared_ptr<LayerSprite> sprite;
    std::vector<Channel> channels;
};

namespace {

// `v` is the key's value, or the value interpolated from it toward the next key.
void applyKey(Action::Layer& layer, const Action::Channel& ch, const Action::Key& key, const double* v) {
    if (ch.kind == Kind::Audio) {  // sounds play even when the node is gone
        if (auto& sound = state().sound) sound(key.text, v[0]);
        return;
    }
    auto node = layer.node.lock();
    // A removed node may still be held by someone else, so a successful lock is not enough.
    if (!node || !node->alive()) return;
    // Read at this point so that an x channel keeps the current y and the other way round, which
    // lets both run side by side.
    auto pos = node->position();
    switch (ch.kind) {
        case Kind::X: node->setPosition(v[0], pos.y); break;
        case Kind::Y: node->setPosition(pos.x, v[0]); break;
        case Kind::Rotation: node->setRotation(v[0]); break;
        case Kind::ScaleX: node->setScale(v[0], node->scaleY()); break;
        case Kind::ScaleY: node->setScale(node->scaleX(), v[0]); break;
        // Alpha keys are in percent, so 50 becomes 0.5. The scale pair below is in percent too,
        // while scalex and scaley are used as they are.
        case Kind::Alpha: node->setAlpha(v[0] / 100); break;
        case Kind::Position: node->setPosition(v[0], v[1]); break;
        case Kind::Scale: node->setScale(v[0] / 100, v[1] / 100); break;
        case Kind::MaskColor: node->setMaskColor({float(v[0]), float(v[1]), float(v[2]), float(v[3])}); break;
        case Kind::Z: node->setZ(v[0]); break;
        case Kind::Show:
            node->show();
            // A show key also starts the sprite's animation by name and undoes the pause it was
            // created with or got from a hide key.
            if (layer.sprite) layer.sprite->play(layer.act), layer.sprite->resume(), layer.sprite->show();
            break;
        case Kind::Hide:
            node->hide();
            if (layer.sprite) layer.sprite->pause(), layer.sprite->hide();
            break;
        // Each key owns its scissor, so a looping timeline sets the same one again every pass.
        case Kind::Scissor: node->setScissor(&key, {v[0], v[1], v[0] + v[2], v[1] + v[3]}); break;
        case Kind::Setter: ch.setter(*node, v[0]); break;
        // Already handled above; listed so that the switch covers each kind.
        case Kind::Audio: break;
    }
}

// Evaluates one channel at elapsed time t; true when it has no key after t.
bool evaluate(Action::Layer& layer, Action::Channel& ch, double t) {
    auto& keys = ch.keys;
    // Finds the first key strictly after t, so a key exactly at t counts as reached. At 12 fps,
    // frame 6 lies at 0.5.
    auto next = std::find_if(keys.begin(), keys.end(), [&](const Action::Key& k) { return k.frame / layer.fps > t; });
    bool done = next == keys.end();
    // A channel without keys reports done and does not hold up the end of the pass; one still
    // waiting for its first key reports false and leaves the node alone.
    if (next == keys.begin()) return done;  // before the first key, or no keys at all
    const Action::Key& prev = *(next - 1);
    if (isStep(ch.kind)) {
        int index = int(next - keys.begin()) - 1;
        // If one long frame passes several keys, just the last of them is applied and the ones
        // between are skipped.
        if (index != ch.applied) {
            ch.applied = index;
            applyKey(layer, ch, prev, prev.v);
        }
        return done;
    }
    // Past its last key the channel keeps writing the final value for as long as other channels
    // are running.
    if (done) {
        applyKey(layer, ch, prev, prev.v);
        return true;
    }
    // With keys 0 at frame 0 and 100 at frame 12, 12 fps and t = 0.25, f is 3 / 12 = 0.25 and the
    // value 25. The divisor is not zero, because prev lies at or before t and next after it.
    double f = (t * layer.fps - prev.frame) / (next->frame - prev.frame);
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = prev.v[i] + f * (next->v[i] - prev.v[i]);
    applyKey(layer, ch, prev, v);
    return false;
}

// Entries of vanished nodes are dropped first, which keeps the list from growing over the run.
// Returns null when the node has no sprite yet.
std::shared_ptr<LayerSprite> storedSprite(const engine::Node::Ptr& node) {
    auto& sprites = state().sprites;
    std::erase_if(sprites, [](const auto& e) { return e.first.expired(); });
    for (auto& [weak, sprite] : sprites)
        if (weak.lock() == node) return sprite;
    return nullptr;
}

Action::Channel buildChannel(const std::string& name, Kind kind, const Value& table, const std::string& symbol) {
    Action::Channel ch;
    ch.kind = kind;
    ch.name = name;
    // Relies on the kind coming from kindNamed, which returns Setter only for names that
    // setterNamed knows.
    if (kind == Kind::Setter) ch.setter = *setterNamed(name);
    if (!table.isTable()) {
        // The empty channel is still added to its layer, where it counts as finished from the
        // first frame.
        warning(symbol + ": channel " + name + " has no keyframes");
        return ch;
    }
    for (auto& [k, v] : table.asTable()->entries()) {
        Action::Key key;
        auto frame = frameOf(k);
        // A non-finite frame would upset the sort and the interpolation. A bad key is reported and
        // dropped, and the rest of the channel still plays.
        if (!frame || !std::isfinite(*frame) || !readValue(kind, v, key)) {
            warning(symbol + ": bad keyframe " + k.toString() + " of channel " + name);
            continue;
        }
        key.frame = *frame;
        ch.keys.push_back(std::move(key));
    }
    // Table order is not relied on. Keys on the same frame, such as 5 and "5", keep their relative
    // order, and evaluate() then uses the last of them.
    std::stable_sort(ch.keys.begin(), ch.keys.end(),
                     [](const Action::Key& a, const Action::Key& b) { return a.frame < b.frame; });
    return ch;
}

}  // namespace

namespace action {
void setSpriteMaker(SpriteMaker maker) { state().spriteMaker = std::move(maker); }
void setLayoutLoader(LayoutLoader loader) { state().layoutLoader = std::move(loader); }
void setSoundFunction(SoundFunction fn) { state().sound = std::move(fn); }
std::shared_ptr<LayerSprite> spriteOf(const engine::Node::Ptr& node) { return storedSprite(node); }
}  // namespace action

Action::Ptr Action::create(const engine::Agent::Ptr& agent, engine::Stage::Ptr stage, Value data, ActionLayout layout,
                           Ready ready) {
    // init() calls shared_from_this(), which needs an owning pointer to exist already, so the
    // set-up cannot move into the constructor.
    Ptr p(new Action());
    p->init(agent, std::move(stage), std::move(data), std::move(layout), std::move(ready));
    return p;
}

void Action::init(const engine::Agent::Ptr& agent, engine::Stage::Ptr stage, Value data, ActionLayout layout,
                  Ready ready) {
    check(agent != nullptr, "Action needs an agent");
    caller_ = agent;
    // Timers and frame listeners go on an agent of the player's own rather than on the caller's.
    agent_ = agent->newAgent();
    data_ = std::move(data);
    if (Value ccb = data_.get("ccb"); ccb.isString() && !ccb.asString().empty()) {
        auto& loader = state().layoutLoader;
        if (!loader) raise("Action cannot load " + ccb.asString() + ": no layout loader");
        layout_ = loader(agent_, stage, ccb.asString());
        // A stage loaded here is removed again by remove(); one handed in by the caller is left
        // standing.
        ownsStage_ = true;
    } else {
        layout_ = std::move(layout);
        if (!layout_.stage) layout_.stage = std::move(stage);
    }
    // The player lives as long as its agent, or until remove(), also when the
    // caller keeps no reference. Removing the caller's agent removes ours
    // first, so both cases arrive here.
    ownDestroyed_ = agent_->destroyed.add([p = shared_from_this()] {
        if (p->caller_->removed()) engine::log::print("action  rtAgent: destroy");
        p->remove();
    });
    // A weak reference here, so that the caller's agent does not prolong the player's life.
    std::weak_ptr<Action> self = weak_from_this();
    callerDestroyed_ = caller_->destroyed.add([self] {
        if (auto p = self.lock()) {
            engine::log::print("action  rtAgent: destroy");
            p->remove();
        }
    });
    // Runs before create() returns, with the layout and both listeners in place.
    if (ready) ready(layout_);
}

// Also reached when init() raised an error partway, so remove() has to cope with null agents.
Action::~Action() { remove(); }

void Action::preposition() {
    // An action is built once and reused, so the hiding of nodes further down does not happen
    // again on later plays.
    if (removed_ || prepared_.count(current_)) return;
    Value list = data_.get(current_);
    if (!list.isTable()) fail("Action: no action " + current_ + " in the timeline");
    bool showing = data_.get("showing").truthy() || list.get("showing").truthy();
    auto layers = std::make_shared<std::vector<Layer>>();
    // A JSON list cannot carry `showing`: such an action is written as
    // {"showing": true, "layers": [...]}.
    Value layerList = list.get("layers").isTable() ? list.get("layers") : list;
    for (const Value& raw : layerList.asTable()->listPart()) {
        Layer layer;
        layer.symbol = raw.get("symbol").asString();
        auto it = layout_.symbols.find(layer.symbol);
        auto node = it == layout_.symbols.end() ? nullptr : it->second.lock();
        // Null for a symbol the layout does not know as well as for a node that is gone.
        if (!node) {
            warning(layer.symbol + " 这个参数没有！");
            continue;  // a layer without its node cannot play
        }
        layer.node = node;
        double fps = raw.get("fps").asNumber(0);
        // evaluate() divides by fps. An absent value reads as 0 and is refused here, and the
        // negated test also catches NaN.
        if (!(fps > 0) || !std::isfinite(fps)) {
            warning(layer.symbol + ": fps must be a positive number");
            continue;
        }
        layer.fps = fps;
        if (Value act = raw.get("act"); act.isString() && raw.get("plist").isString()) {
            layer.act = act.asString();
            // A node keeps its first sprite: if one exists, this layer's plist is not used, and
            // just `act` is played on it.
            layer.sprite = storedSprite(node);
            if (!layer.sprite && state().spriteMaker) {
                layer.sprite = state().spriteMaker(agent_, node, raw.get("plist").asString(), layer.act, fps);
                if (layer.sprite) {
                    // The sprite waits for a show key to start it.
                    layer.sprite->pause();
                    state().sprites.emplace_back(node, layer.sprite);
                }
            }
        }
        if (Value tr = raw.get("transitions"); tr.isTable()) {
            for (auto& [k, v] : tr.asTable()->entries()) {
                auto kind = kindNamed(k.asString());
                if (!k.isString() || !kind) {
                    warning(layer.symbol + ": no channel " + k.toString());
                    continue;
                }
                layer.channels.push_back(buildChannel(k.asString(), *kind, v, layer.symbol));
            }
        }
        // Unless `showing` is set, an animated node starts hidden and needs a show key to appear.
        // Layers without channels are left as they are.
        if (!showing && !layer.channels.empty()) node->hide();
        layers->push_back(std::move(layer));
    }
    // Shared ownership lets playing_ and onFrame() hold on to the layers after prepared_ is
    // cleared.
    prepared_[current_] = std::move(layers);
}

void Action::playAction(const std::string& name, Callback done) {
    if (removed_) return;
    current_ = name;
    preposition();
    // Ends a running pass or a pending start. Its callback is replaced below without having been
    // called.
    stopPass();
    done_ = std::move(done);
    std::weak_ptr<Action> self = weak_from_this();
    // The delay lets playAction return before the pass begins, and another call in the meantime
    // cancels this start.
    startTimer_ = agent_->timeout(0, [self] {
        if (auto p = self.lock()) p->startTimer_ = 0, p->startPass();
    });
}

// Does nothing when no pass is running, so playAction, endPass and remove can all call it freely.
// A handle of 0 means that nothing is registered.
void Action::stopPass() {
    if (startTimer_) agent_->cancel(startTimer_), startTimer_ = 0;
    if (frameListener_) agent_->enterFrame.remove(frameListener_), frameListener_ = 0;
    if (playing_)
        for (auto& layer : *playing_)
            for (auto& ch : layer.channels) ch.applied = -1;
    playing_.reset();
}

// Expects current_ to have been prepared, which playAction does before it sets the timer.
void Action::startPass() {
    playing_ = prepared_[current_];
    elapsed_ = 0;
    std::weak_ptr<Action> self = weak_from_this();
    frameListener_ = agent_->enterFrame.add([self](double, double dt) {
        if (auto p = self.lock()) p->onFrame(dt);
    });
}

void Action::onFrame(double dt) {
    // The time before adding dt is used, so the first frame is evaluated at 0 and keys at frame 0
    // take effect however long that frame was.
    double t = elapsed_;
    elapsed_ += dt;
    auto layers = playing_;  // a callback below may end or restart the pass
    bool done = true;
    // evaluate() stands left of the &&, so the remaining channels are still updated after one has
    // reported false.
    for (auto& layer : *layers)
        for (auto& ch : layer.channels) done = evaluate(layer, ch, t) && done;
    // If a callback stopped or restarted the pass, playing_ no longer matches and the old pass
    // must not end the new one.
    if (done && playing_ == layers && !removed_) endPass();
}

void Action::endPass() {
    // Copied because the callback may replace done_ through playAction. done_ itself is kept, so
    // with isReplay the callback runs after each round.
    Callback done = done_;
    std::string name = current_;
    stopPass();
    if (data_.get("isReplay").truthy()) {
        std::weak_ptr<Action> self = weak_from_this();
        // Scheduled before the callback runs, so that a playAction or remove() inside it can
        // cancel the replay.
        startTimer_ = agent_->timeout(0, [self, name] {
            if (auto p = self.lock()) p->startTimer_ = 0, p->current_ = name, p->startPass();
        });
    }
    if (done) done();
}

void Action::hide() {
    check(layout_.stage != nullptr, "Action has no stage to hide");
    layout_.stage->hide();
}

void Action::show() {
    check(layout_.stage != nullptr, "Action has no stage to show");
    layout_.stage->show();
}

void Action::remove() {
    if (removed_) return;
    // Set first, so that a nested call through the stage's removal or the destructor returns at
    // once.
    removed_ = true;
    if (agent_) {
        stopPass();
        agent_->destroyed.remove(ownDestroyed_);
    }
    if (caller_) caller_->destroyed.remove(callerDestroyed_);
    // Must come before layout_ is cleared, which drops the stage pointer.
    if (ownsStage_ && layout_.stage) layout_.stage->remove();
    layout_ = {};
    data_ = Value();
    prepared_.clear();
    done_ = nullptr;
}

}  // namespace velmora
