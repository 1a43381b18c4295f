/*
 * Two ways of showing short texts on a label: a notice that picks a random tip on a timer, and a
 * run that slides queued texts across one after another. The notice is built by init and started
 * by createNoticeInfo. The sliding run keeps its state per module, so only one is under way at a
 * time, and its delayed steps check that state before they go on.
 */
#include "scripts/ui/component/notices.hpp"

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/gameui/trailer.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::component {

using engine::Value;

namespace {
// Entries of the tips table that are not strings are dropped here, and a missing table gives a
// notice without tips.
ClassModule noticeClass("gameui.CreateSmallNotice", "", [] {
    return ClassSpec{
        .make = makeObject<CreateSmallNotice>,
        .initialisers = {{"", initialiser<CreateSmallNotice>([](CreateSmallNotice& self, std::span<const Value> a) {
                              auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                              std::vector<std::string> tips;
                              if (auto t = at(2).asTable())
                                  for (const Value& v : t->listPart())
                                      if (v.isString()) tips.push_back(v.asString());
                              self.init(at(0).as<engine::Agent>(), at(1).as<gameui::UIBase>(), std::move(tips));
                              return Value();
                          })}}};
});
}  // namespace

// A table that does not load as a list gives no tips, which createChangeNoticeState accepts by
// leaving the label alone.
std::vector<std::string> smallNotices() {
    std::vector<std::string> out;
    Value list = engine::tables::load(kTipsTable);
    if (!list.isTable()) return out;
    for (const Value& v : list.asTable()->listPart()) {
        if (v.isString())
            out.push_back(v.asString());
        else
            engine::log::print(std::string(kTipsTable) + ": skipped a tip that is no text: " + v.toString());
    }
    return out;
}

void CreateSmallNotice::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& l, std::vector<std::string> t) {
    check(agent != nullptr, "CreateSmallNotice needs an agent");
    rtAgent = agent;
    label = l;
    tips = std::move(t);
}

void CreateSmallNotice::createNoticeInfo(double period, double width, engine::Color colour, const TextFontPtr& font) {
    font_ = font;
    width_ = width;
    if (label && label->getNode()) {
        // The mask colour carries an alpha too, so the label's present one is copied in and only
        // the hue changes.
        colour.a = static_cast<float>(label->getNode()->alpha());
        label->getNode()->setMaskColor(colour);
    }
    // The first tip shows at once; the interval brings the next one only after a full period.
    createChangeNoticeState();
    // The agent owns the timer and may outlive the notice, so the timer holds it weakly.
    // shared_from_this requires that the notice is already owned by a shared pointer.
    std::weak_ptr<CreateSmallNotice> self = std::static_pointer_cast<CreateSmallNotice>(shared_from_this());
    if (period > 0 && !rtAgent->removed())
        rtAgent->interval(period, [self] {
            if (auto p = self.lock()) p->createChangeNoticeState();
        });
}

void CreateSmallNotice::createChangeNoticeState() {
    if (tips.empty()) return;
    // Indexes run from 0 to size minus 1, so three tips give 0 to 2, and the empty list has to be
    // turned away first. The same tip can come up twice in a row.
    auto i = engine::Engine::get().visualRandom().range(0, static_cast<std::int64_t>(tips.size()) - 1);
    current_ = tips[static_cast<std::size_t>(i)];
    setSysText(label, font_ ? font_ : sysfonts::sysfont14(), current_);
    if (auto t = textOf(label); t && width_ > 0) t->setMaxWidth(width_);
}

SmallNoticePtr createSmallNotice(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& label,
                                 std::vector<std::string> tips) {
    // The registry takes Values, so the tips go over as a table and are turned back into strings
    // by the initialiser.
    Value list = Value::table();
    for (auto& t : tips) list.push(Value(t));
    Value a[] = {Value(agent), label ? Value(label) : Value(), list};
    return construct<CreateSmallNotice>(requireClass("gameui.CreateSmallNotice"), "new", a);
}

}  // namespace velmora::component

namespace velmora::bigEventShow {

namespace {

struct State {
    bool running = false;
    int run = 0;  // which run the pending steps belong to
};
State& state() { return engine::moduleState<State>(); }

struct Run {
    engine::Agent::Ptr agent;
    gameui::WidgetPtr label, panel;
    // Points at the caller's own vector, so texts pushed during a run are shown by it; that vector
    // must stay in place until the run is over.
    std::vector<std::string>* queue;
    double h = 0, y = 0;
    int id = 0;
    // True only for the latest run, while it is going and its agent remains. Steps test it first
    // because they can fire after any of these has changed.
    bool live() const { return state().run == id && state().running && !agent->removed(); }
};

void showNext(std::shared_ptr<Run> r);

// The text leaves the queue only after it has slid out, so a run that is cut short keeps the text
// it was showing. The label returns to its resting place before the next text or the end.
void finishOne(std::shared_ptr<Run> r) {
    if (!r->live()) return;
    r->label->setPosition(r->h, r->y);
    if (!r->queue->empty()) r->queue->erase(r->queue->begin());
    if (!r->queue->empty()) return showNext(r);
    state().running = false;
    if (r->panel) r->panel->hide();
}

void showNext(std::shared_ptr<Run> r) {
    if (!r->live()) return;
    // Pushed texts go through the text code, which shows bad colour markup as it is.
    component::setSysText(r->label, sysfonts::sysfont18(), r->queue->front());
    using gameui::trailer::uiNodeMove;
    // The label starts kSlide beyond its resting x, moves to it, waits kSeconds, then leaves to
    // kSlide on the other side. With a resting x of 100 and a slide of 50 it would go from 150 to
    // 100 to 50.
    uiNodeMove(r->agent, r->label, kSeconds, r->h + kSlide, r->y, r->h, r->y, [r] {
        if (!r->live()) return;
        r->agent->timeout(kSeconds, [r] {
            if (!r->live()) return;
            uiNodeMove(r->agent, r->label, kSeconds, r->h, r->y, r->h - kSlide, r->y, [r] { finishOne(r); });
        });
    });
}

}  // namespace

// A call during a run does nothing, so callers can push a text and call this each time.
void noticeEffect(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& label, const gameui::WidgetPtr& panel,
                  std::vector<std::string>& queue) {
    auto& s = state();
    if (s.running || !agent || agent->removed() || !label || queue.empty()) return;
    s.running = true;
    auto r = std::make_shared<Run>();
    r->agent = agent, r->label = label, r->panel = panel, r->queue = &queue, r->id = ++s.run;
    std::tie(r->h, r->y) = label->getPosition();
    // A run whose agent goes is over; what it did not show stays queued.
    int id = r->id;
    agent->destroyed.add([id] {
        // The number protects a later run: when the agent of run 1 goes while run 2 is showing,
        // the flag stays set.
        if (state().run == id) state().running = false;
    });
    if (panel) panel->show();
    showNext(r);
}

bool running() { return state().running; }

}  // namespace velmora::bigEventShow
