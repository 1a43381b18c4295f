/*
 * Builds pitch scenes for checking table data by eye: zones drawn flat or in perspective,
 * formations, and set-piece positions. A registered module entry calls PitchScene::enter, which
 * builds the stages, camera and texts, then either shows a zone or builds a match from the sample.
 * Keys then change the zone in place, reload the module with another index, move the camera or
 * select a footballer. The scene lives as long as its agent plus one tick, and the module state
 * refers to it weakly.
 */
#include "scripts/check/checkScenes.hpp"

#include <algorithm>
#include <exception>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/Memory.hpp"
#include "engine/Modules.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/core/Ball.hpp"
#include "scripts/core/Role.hpp"
#include "scripts/core/Team.hpp"
#include "scripts/core/logicPosition.hpp"
#include "scripts/core/tables.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/matchLinks.hpp"
#include "scripts/scene/scene.hpp"

namespace velmora::checkScenes {

using engine::Value;

namespace {

constexpr double kTextScale = 2;
constexpr double kRoleSelected = 3;

// The reference is weak, so remembering the last scene does not keep it alive.
struct State {
    std::weak_ptr<PitchScene> last;
};
State& state() { return engine::moduleState<State>(); }

void say(const std::string& text) { engine::log::print(text); }
std::string num(double v) { return engine::numberText(v); }

// Missing numbers become 0. An exception while reading, such as a key that is not a number,
// discards the zones read so far, so the result is the full table or nothing.
std::vector<Zone> readZones() {
    std::vector<Zone> out;
    try {
        Value table = engine::tables::load("settings.AI.map_area");
        table.asTable()->forEach([&](const Value& key, const Value& z) {
            Zone zone;
            zone.id = static_cast<int>(key.isNumber() ? key.asInt() : std::stoll(key.asString()));
            zone.ax = z.get("ax").asNumber(0);
            zone.ay = z.get("ay").asNumber(0);
            zone.x = z.get("x").asNumber(0);
            zone.y = z.get("y").asNumber(0);
            zone.w = z.get("w").asNumber(0);
            zone.h = z.get("h").asNumber(0);
            out.push_back(zone);
        });
    } catch (const std::exception& e) {
        say(std::string("check: settings.AI.map_area: ") + e.what());
        out.clear();
    }
    // Sorting by id fixes the order the keys step through, whatever order the table is walked in.
    std::sort(out.begin(), out.end(), [](const Zone& a, const Zone& b) { return a.id < b.id; });
    return out;
}

engine::Node::Ptr textAt(const engine::Stage2D::Ptr& stage, double x, double y, const std::string& text) {
    auto node = newText(stage, sysfonts::sysfont14(), text);
    node->setPosition(x, y);
    node->setScale(kTextScale);  // centred: a text's own anchor is its middle
    return node;
}

const char* titleOf(PitchScene::Kind kind) {
    switch (kind) {
        case PitchScene::Kind::Area: return "校验区域(settings.AI.map_area)";
        case PitchScene::Kind::Field: return "校验场地透视关系";
        case PitchScene::Kind::Formation: return "校验阵型(settings.AI.formation)";
        default: return "校验特殊位置(settings.AI.role_position_2)";
    }
}

// The first argument is the agent and the second a one-based index. An index that is missing or
// not a number becomes 1.
engine::Value entry(PitchScene::Kind kind, std::span<const Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "a check scene needs its agent");
    int index = args.size() > 1 && args[1].isNumber() ? static_cast<int>(args[1].asInt()) : 1;
    PitchScene::enter(agent, kind, index);
    return Value();
}

engine::modules::Registrar regArea(kTestArea,
                                   [](std::span<const Value> a) { return entry(PitchScene::Kind::Area, a); });
engine::modules::Registrar regField(kTestField,
                                    [](std::span<const Value> a) { return entry(PitchScene::Kind::Field, a); });
engine::modules::Registrar regFormation(kTestFormation,
                                        [](std::span<const Value> a) { return entry(PitchScene::Kind::Formation, a); });
engine::modules::Registrar regSpecial(kTestSpecialPos,
                                      [](std::span<const Value> a) { return entry(PitchScene::Kind::SpecialPos, a); });

// A filled box (alpha 0.5) or its outline on a stage, in pitch units.
engine::Node::Ptr box(const engine::Stage2D::Ptr& stage, std::array<double, 4> r, engine::Color colour) {
    auto node = stage->newNode();
    node->setPresentation(
        std::make_shared<engine::DrawFunction>([r](engine::Canvas& c) { c.fillRect(r[0], r[1], r[2], r[3]); }));
    node->setMaskColor(colour);
    return node;
}

}  // namespace

const std::vector<Zone>& zones() {
    // Read once a run; the table is packaged data.
    static const std::vector<Zone> all = readZones();
    return all;
}

std::string zoneLine(const Zone& z) {
    return "当期形状编号: " + std::to_string(z.id) + " " + num(z.ax) + " " + num(z.ay) + " " + num(z.x) + " " +
           num(z.y) + " " + num(z.w) + " " + num(z.h);
}

// The corners run round the rectangle, so neighbours in the array, and the last with the first,
// share an edge. The outline drawn in showZone relies on this order.
std::array<match::Point, 4> projectedCorners(const Zone& z) {
    auto r = z.rect();
    auto p = [](double x, double y) { return match::logicPosition::parseXYZ(x, y, false); };
    return {p(r[0], r[1]), p(r[2], r[1]), p(r[2], r[3]), p(r[0], r[3])};
}

const std::vector<std::string>& setPieces() {
    static const std::vector<std::string> names{
        "FreeKick_FFU", "FreeKick_FBU", "FreeKick_FBM", "FreeKick_FBD", "FreeKick_FFD", "FreeKick_MFU", "FreeKick_MFM",
        "FreeKick_MFD", "FreeKick_MBU", "FreeKick_MBM", "FreeKick_MBD", "FreeKick_BBU", "FreeKick_BFU", "FreeKick_BFM",
        "FreeKick_BFD", "FreeKick_BBD", "CornerKick_U", "CornerKick_D", "GoalKick",     "PointKick"};
    return names;
}

// Callers pick a formation by its one-based place in this list, not by its id.
std::vector<int> formations() {
    std::vector<int> out;
    for (const auto& [id, f] : match::tables::get()->formation) out.push_back(id);
    return out;
}

// Brings any index into 1 to n. With n = 5, index 6 gives 5 % 5 + 1 = 1, and index 0 gives (-1 +
// 5) % 5 + 1 = 5. Adding n is needed because % keeps the sign of a negative number. With n of 0
// the result is still 1, so callers must test for an empty list before using it as a position.
int wrap(int index, int n) {
    if (n <= 0) return 1;
    return ((index - 1) % n + n) % n + 1;
}

// Calls fn for key presses, not releases, for as long as the agent lives. The handler holds the
// agent weakly so that it does not prolong its life, and the listener is taken off when the agent
// is destroyed.
void onKeys(const engine::Agent::Ptr& agent, std::function<void(const std::string& key)> fn) {
    std::weak_ptr<engine::Agent> weak = agent;
    auto id = engine::input::keys().add([weak, fn](const engine::input::KeyEvent& e) {
        auto a = weak.lock();
        if (e.down && a && !a->removed()) fn(e.name);
    });
    agent->destroyed.add([id] { engine::input::keys().remove(id); });
}

// Does nothing while there is no status node or its presentation is not a text.
void Frame::setStatus(const std::string& text) {
    if (auto t = status ? std::dynamic_pointer_cast<Text>(status->presentation()) : nullptr) t->setText(text);
}

// Must be called after each change to the camera, as the stages do not follow it by themselves.
void Frame::applyCamera() { scene::applyCamera(stages, *camera); }

// The scene is built before it is recorded as the last one, so if building throws, the earlier
// record stays.
std::shared_ptr<PitchScene> PitchScene::enter(const engine::Agent::Ptr& agent, Kind kind, int index) {
    std::shared_ptr<PitchScene> s(new PitchScene());
    s->agent = agent;
    s->kind = kind;
    s->index = index;
    s->build();
    state().last = s;
    // This handler owns the scene for the agent's lifetime. On destruction it hands ownership to a
    // task on the root agent's next tick, so the scene is not deleted while the agent's other
    // destroy handlers may still be running.
    agent->destroyed.add([s]() mutable {
        auto keep = std::move(s);
        engine::Engine::get().root()->nextTick([keep] {});
    });
    return s;
}

// The view leaves the display first. The match is released before the scene because it was created
// on that scene.
PitchScene::~PitchScene() {
    if (view) display_ex::removeStage(std::static_pointer_cast<Drawable>(view));
    view.reset();
    match.reset();
    scene.reset();
}

void PitchScene::build() {
    // This is a reference to the current debug configuration, so the settings made here reach code
    // that reads it later. They must be set before the stages and camera are made.
    auto& cfg = debugcfg::current();
    bool flat = kind != Kind::Field;
    cfg.useLogicMap = flat;
    if (kind == Kind::Formation || kind == Kind::SpecialPos) cfg.GlobalCamera = true;
    frame.background = display_ex::newBgColorStage(0.1, 0.27, 0.12);
    bool viewer = kind == Kind::Formation || kind == Kind::SpecialPos;
    if (viewer) {
        view = std::make_shared<scene::MatchView>();
        display_ex::addStage(std::static_pointer_cast<Drawable>(view));
    }
    frame.stages = scene::createScene(agent, flat);
    scene::createField(frame.stages.bgStage, flat);
    // The view goes on display before the stages exist, so it can receive them only here.
    if (view) view->setStages(frame.stages);
    frame.camera = std::make_unique<match::Camera>(agent);
    double zoom = kind == Kind::Formation ? 3.15 : 4;
    // The field check keeps the camera's normal width unless the configuration asks for the global
    // camera; an unset option counts as no.
    if (kind != Kind::Field || cfg.GlobalCamera.value_or(false)) frame.camera->widen(zoom);
    frame.applyCamera();
    frame.textStage = display_ex::newStage2D();
    frame.title = textAt(frame.textStage, 480, 50, titleOf(kind));
    frame.status = textAt(frame.textStage, 480, 590, "");
    if (viewer) {
        std::string first = kind == Kind::Formation ? "方向键左右切换不同阵型." : "方向键左右切换阵型.";
        frame.info = newText(frame.textStage, sysfonts::sysfont14(),
                             first + "\n小键盘+-切换显示球员进攻区域.\n目前无法显示防守区域");
        frame.info->setPosition(20, 20);
        if (auto t = std::dynamic_pointer_cast<Text>(frame.info->presentation())) {
            t->setMaxWidth(120);
            t->setAnchor(-0.5, -0.5);  // its top-left corner at the point
        }
    }
    switch (kind) {
        case Kind::Area:
        case Kind::Field: showZone(1); break;
        case Kind::Formation: {
            auto ids = formations();
            index = wrap(index, int(ids.size()));
            // With no formations wrap gives 1, which would be no valid place in the empty list, so
            // formation 433 is used instead.
            int fid = ids.empty() ? 433 : ids[index - 1];
            say("显示阵型: " + std::to_string(fid));
            frame.setStatus("阵型ID:" + std::to_string(fid));
            buildMatch(fid);
            break;
        }
        case Kind::SpecialPos: {
            index = wrap(index, int(setPieces().size()));
            say("INDEX " + std::to_string(index));
            const std::string& name = setPieces()[index - 1];
            frame.setStatus("位置::" + name);
            buildMatch(433);
            // The match is null if the sample was refused or the match could not be built; the
            // scene then stays open with its texts alone.
            if (match) {
                match->team1->changeSpecialPosition(name, 2);
                match->team2->changeSpecialPosition(name, 1);
                // The players were moved after the view was attached, so the view has to be
                // brought up to date.
                if (view) view->sync();
            }
            break;
        }
    }
    // A raw pointer is enough: the key handler runs only while the agent is alive, and the agent's
    // destroy handler keeps the scene alive at least that long. A shared pointer here would make
    // the scene own itself through its agent.
    PitchScene* self = this;
    onKeys(agent, [self](const std::string& key) { self->onKey(key); });
}

// Failures are logged instead of thrown, and match then stays null. It is called for the formation
// and set-piece kinds, the ones for which build has made a view, since the last step uses the view
// without a test.
void PitchScene::buildMatch(int formation) {
    try {
        input = scene::inputOf(engine::modules::run(kSample));
    } catch (const std::exception& e) {
        return say(std::string("check: the sample ") + kSample + " is refused: " + e.what());
    }
    // Both sides get the same formation, replacing whatever the sample names.
    input->player.formationID = formation;
    input->enemys.formationID = formation;
    base = agent->newAgent();
    auto rt = base->newAgent();
    rt->pause();
    scene = std::make_unique<match::Scene>(agent, base, rt, match::tables::get());
    scene->debug = matchLinks::freshConfiguration();
    scene->animations = std::make_shared<scene::DrawnAnimations>(view);
    // The placement reads the ball: it lies on the centre spot before the teams come.
    scene->ball = match::Ball::createBall(*scene);
    scene->ball->changeState(match::Ball::Free);
    try {
        match = match::Match::createMatch(*scene, input->player, input->enemys);
    } catch (const std::exception& e) {
        return say(std::string("check: the match cannot be built: ") + e.what());
    }
    view->attach(*scene, *match, *frame.camera);
}

// Gives an empty list until a match scene exists, which lets select return early.
std::vector<match::Role*> PitchScene::footballers() const {
    return scene ? scene->rolesMap : std::vector<match::Role*>{};
}

// Takes a one-based number and wraps it, so stepping past either end continues at the other. The
// previous zone's node is removed first, leaving one zone on the pitch at a time.
void PitchScene::showZone(int k) {
    const auto& all = zones();
    if (all.empty()) return;
    index = wrap(k, int(all.size()));
    const Zone& z = all[index - 1];
    if (zoneNode) zoneNode->remove();
    say(zoneLine(z));
    frame.setStatus("区域编号:" + std::to_string(z.id));
    if (kind == Kind::Area) {
        zoneNode = box(frame.stages.stage, z.rect(), engine::Color{0, 0, 1, 0.5f});
        return;
    }
    auto corners = projectedCorners(z);
    // In the perspective check the straight sides no longer form an upright box, so the four
    // projected corners are joined by lines instead of filled.
    zoneNode = frame.stages.stage->newNode();
    zoneNode->setPresentation(std::make_shared<engine::DrawFunction>([corners](engine::Canvas& c) {
        auto line = [&](int a, int b) { c.drawLine(corners[a].x, corners[a].y, corners[b].x, corners[b].y); };
        line(0, 3), line(0, 1), line(1, 2), line(3, 2);
    }));
    zoneNode->setMaskColor(engine::Color{1, 0, 0, 1});
}

// Takes a zero-based number, unlike showZone. The earlier footballer's alert area and size are put
// back before the new one is marked.
void PitchScene::select(int k, bool print) {
    auto all = footballers();
    if (all.empty()) return;
    if (selected) {
        match::Role* before = all[*selected];
        before->hideAlertArea();
        if (auto* f = view ? view->find(*before) : nullptr) f->sprite()->setScale(1);
    }
    if (alertNode) alertNode->remove();
    // The shift by one adapts the zero-based number to wrap. With 22 footballers, 22 gives
    // wrap(23, 22) - 1 = 0, and -1 gives wrap(0, 22) - 1 = 21.
    selected = wrap(k + 1, int(all.size())) - 1;
    match::Role* role = all[*selected];
    role->showDefAlertArea();
    role->showAtkAlertArea();
    if (auto* f = view ? view->find(*role) : nullptr) f->sprite()->setScale(kRoleSelected);
    // His zones over the ground: defence in blue, attack in red.
    alertNode = frame.stages.groundStage->newNode();
    for (const auto& b : role->defAlertBoxes())
        alertNode->addChild(box(frame.stages.groundStage, {b.left, b.top, b.right, b.bottom}, {0, 0, 1, 0.5f}));
    for (const auto& b : role->atkAlertBoxes())
        alertNode->addChild(box(frame.stages.groundStage, {b.left, b.top, b.right, b.bottom}, {1, 0, 0, 0.5f}));
    // Prints the defence zone his own position lies in, if there is one.
    if (print)
        if (auto zone = role->testInDefArea(role->posX, role->posY)) say("ROLEAREAID " + std::to_string(*zone));
}

void PitchScene::onKey(const std::string& key) {
    bool zonesShown = kind == Kind::Area || kind == Kind::Field;
    if (key == "right" || key == "left") {
        int step = key == "right" ? 1 : -1;
        if (zonesShown) return showZone(index + step);
        const char* module = kind == Kind::Formation ? kTestFormation : kTestSpecialPos;
        int n = kind == Kind::Formation ? int(formations().size()) : int(setPieces().size());
        // Formations and set pieces are not switched in place: the module is loaded again with the
        // wrapped index, which makes a fresh scene and match.
        director::load(Value(module), Value(wrap(index + step, n)));
        return;
    }
    if (kind == Kind::Field) {
        auto& p = frame.camera->position;
        if (key == "100") p.x -= 10;
        if (key == "102") p.x += 10;
        if (key == "104") p.y -= 10;
        if (key == "98") p.y += 10;
        frame.applyCamera();
        return;
    }
    if (zonesShown) return;
    // The first press selects the first footballer, number 0; later ones step forward.
    if (key == "107") select(selected ? *selected + 1 : 0, kind == Kind::Formation);
    // With nobody selected, -1 wraps to the last footballer.
    if (key == "109") select(selected ? *selected - 1 : -1, false);
}

// A live pointer is not enough, because the scene outlasts its agent by a tick; a scene whose
// agent is removed counts as none.
std::shared_ptr<PitchScene> current() {
    auto s = state().last.lock();
    return s && !s->agent->removed() ? s : nullptr;
}

}  // namespace velmora::checkScenes
