/*
 * Reads step scripts and runs them one step at a time. The runner hands each step a Next tied to
 * that step's number: calling it starts the following step, failing it stops the guide. An
 * operation may do so at once, which nests runNext() calls, or later from a callback. The module
 * state caches the scripts, keeps running guides alive and remembers the newest for resuming. Both
 * endings, finish() and stop(), set ended_ before the shared tearDown().
 */
#include "scripts/guide/guide.hpp"

#include <cstdio>
#include <exception>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/bestfit.hpp"
#include "kilnplugins/director.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/guide/guideInternal.hpp"
#include "scripts/support/functions.hpp"

namespace velmora::guide {

using engine::Value;

std::string scriptModule(long long guideId) {
    // Pads to four digits, so 7 gives "settings.guide.guide0007". The prefix and the longest
    // possible number take 20 characters each, which fits the buffer.
    char buf[48];
    std::snprintf(buf, sizeof buf, "settings.guide.guide%04lld", guideId);
    return buf;
}

namespace {
// The largest whole key of a table's entries: a list with holes (null) keeps
// its later entries under their keys.
std::size_t lastIndex(const Value& list) {
    // Keys 1, 2 and 4 give 4, whatever length() makes of the hole.
    std::size_t n = list.length();
    for (const auto& [k, v] : list.asTable()->entries())
        if (k.isInteger() && k.asInt() > 0 && static_cast<std::size_t>(k.asInt()) > n)
            n = static_cast<std::size_t>(k.asInt());
    return n;
}

bool onlyWholeKeys(const Value& list) {
    for (const auto& [k, v] : list.asTable()->entries())
        if (!k.isInteger() || k.asInt() < 1) return false;
    return true;
}
}  // namespace

Script readScript(const Value& value, const std::string& file) {
    if (!value.isTable() || !onlyWholeKeys(value)) fail(file + ": a step script must be a list of steps");
    Script out;
    std::size_t n = lastIndex(value);
    out.reserve(n);
    for (std::size_t i = 1; i <= n; ++i) {
        Value step = value.get(Value(static_cast<long long>(i)));
        std::string where = file + ": step " + std::to_string(i);
        // A hole among the steps fails here, whereas a hole among a step's arguments is kept
        // below.
        if (!step.isTable() || !onlyWholeKeys(step)) fail(where + " is not a list");
        Value op = step.get(Value(1));
        if (!op.isString()) fail(where + ": the operation is not a text");
        Step s{op.asString(), {}};
        std::size_t m = lastIndex(step);
        // Arguments begin at the list's second entry, so a null there becomes args[0] and the
        // later ones keep their positions.
        for (std::size_t k = 2; k <= m; ++k) s.args.push_back(step.get(Value(static_cast<long long>(k))));
        out.push_back(std::move(s));
    }
    return out;
}

const Script& loadScript(long long guideId) {
    auto& cache = internal::state().scripts;
    auto it = cache.find(guideId);
    if (it != cache.end()) return it->second;
    std::string name = scriptModule(guideId);
    Value v = engine::tables::load(name);
    if (v.isNil()) fail("module '" + name + "' not found");
    // The map keeps this reference valid while other scripts are added. A script that fails to
    // read throws before anything is stored, so the next call tries again.
    return cache.emplace(guideId, readScript(v, name)).first->second;
}

// ---- the runner ----

Runner::Ptr Runner::start(const engine::Agent::Ptr& caller, Script steps, std::function<void()> onEnd,
                          long long guideId) {
    Ptr r(new Runner());
    r->caller = caller;
    r->id_ = guideId;
    r->onEnd_ = std::move(onEnd);
    // 1. The scale factor, from the content size now.
    auto size = engine::screen::contentSize();
    r->contentWidth = size.width, r->contentHeight = size.height;
    // The tighter side decides: 800 × 600 gives min(0.833, 0.9375) = 0.833. From 960 × 640 upwards
    // the scale stays unset.
    if (size.width < 960 || size.height < 640) r->scale = std::min(size.width / 960, size.height / 640);
    // 2. Its own agent, beside the modules'.
    r->agent = engine::Engine::get().root()->newAgent();
    // 3. Its own copy of the steps.
    r->steps_ = std::move(steps);
    // 4. The stage with the hidden dark mask.
    r->stage = display_ex::newStage2D();
    ui::registerStage(r->agent, r->stage);
    r->mask = r->stage->newNode();
    funcs::createMask(r->agent, r->mask);
    r->mask->setVisible(false);
    // 5. The hidden guide layout.
    r->layoutNode = r->stage->newNode();
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = r->layoutNode;
    r->layout = gameui::newCCB(r->agent, gameui::Father(father), kGuideLayout);
    bestfit::bestFit(gameui::symbolNodes(r->layout.symbols));
    r->layout.root->hide();
    // 6. The stage goes with the agent.
    std::weak_ptr<Runner> weak = r;
    // The listeners hold the runner weakly, because the runner owns the agent and a strong capture
    // would make a cycle.
    r->agent->destroyed.add([weak] {
        if (auto me = weak.lock()) me->removeStage();
    });
    // 7. Back on top after every module switch.
    r->leaving_ = director::leavingModule().add([weak](const Value&, const engine::Agent::Ptr&) {
        if (auto me = weak.lock()) me->leftModule_ = true;
    });
    r->entered_ = director::enterModule().add([weak](const Value&, const engine::Agent::Ptr&) {
        auto me = weak.lock();
        // The stage is raised only after a module was left, and not once it has been removed.
        if (!me || !me->leftModule_ || !me->stage) return;
        me->leftModule_ = false;
        display_ex::addStage(std::static_pointer_cast<engine::Stage>(me->stage));
    });
    // 8. The resume slot holds the newest runner.
    internal::state().slot = r;
    r->agent->destroyed.add([weak] {
        auto& slot = internal::state().slot;
        // A newer runner may hold the slot by now, and it must keep it.
        if (slot.lock() == weak.lock()) slot.reset();
    });
    // This list keeps the runner alive when the caller drops the returned pointer. It is filled
    // before the first step because a guide can end inside runNext(), and tearDown() then takes
    // the entry out again.
    internal::state().runners.push_back(r);
    engine::log::print("新手引导开始: " + std::to_string(guideId));
    // 9. The first step.
    r->runNext();
    return r;
}

void Runner::runNext() {
    if (ended_) return;
    // Raising the number first makes the Next of every earlier step stale.
    ++stepNo_;
    currentOp_.clear();
    // An empty script ends here too, so its end callback runs before start() returns.
    if (next_ >= steps_.size()) return finish();
    const Step& step = steps_[next_++];
    currentOp_ = step.op;
    auto slot = std::make_shared<guideManager::Next::Slot>();
    slot->runner = weak_from_this();
    slot->step = stepNo_;
    slot->op = step.op;
    // Held weakly, since the slot belongs to the copies of Next.
    waiting_ = slot;
    guideManager::Next next(slot);
    // The operation may end the guide and take the runner off the list; this keeps it alive until
    // the handler below is done.
    auto keep = shared_from_this();
    try {
        engine::log::printWith([&] {
            std::string line = "guide " + std::to_string(id_) + " step " + std::to_string(next_) + ": " + step.op;
            for (const auto& a : step.args) line += " " + a.toString();
            return line;
        });
        // Built-in operations win over a hook of the same name; a hook is looked up now.
        if (Operation op = builtIn(step.op)) {
            op(*this, next, step.args);
        } else if (auto hook = guideManager::getFunc(step.op)) {
            hook(next, step.args);
        } else {
            raise("未知的功能" + step.op);
        }
    } catch (const std::exception& e) {
        // Only this step's failure stops the guide; a later step's was handled where it ran.
        if (!ended_ && stepNo_ == slot->step)
            stop(e.what());
        else if (!ended_)
            engine::log::print(std::string("guide: ") + e.what());
    }
}

void Runner::finish() {
    engine::log::print("新手引导结束");
    ended_ = true;
    // Taken out first and called last, so the callback finds this guide gone and can start
    // another.
    auto end = std::move(onEnd_);
    tearDown();
    if (end) end();
}

void Runner::stop(const std::string& reason) {
    if (ended_) return;
    // Set before tearDown(), so a clean-up function that calls stop() again changes nothing.
    ended_ = true;
    // An empty reason is replaced, because an empty stopReason() stands for a guide that was not
    // stopped.
    stopReason_ = reason.empty() ? "stopped" : reason;
    currentOp_.clear();
    engine::log::print("新手引导中止 (" + std::to_string(id_) + "): " + stopReason_);
    tearDown();
}

// After a normal end the last slot is already used, or there is none for an empty script, so the
// onStop functions run only when a step was still waiting.
void Runner::tearDown() {
    // What the waiting step's hook installed goes first.
    if (auto slot = waiting_.lock(); slot && !slot->used) {
        // Marked first, so the clean-up functions can neither advance the guide nor add to the
        // list while it is being run.
        slot->used = true;
        auto fns = std::move(slot->onStop);
        for (auto& fn : fns)
            if (fn) fn();
    }
    for (auto& [k, f] : filters_) f.cancel();
    filters_.clear();
    director::leavingModule().remove(leaving_);
    director::enterModule().remove(entered_);
    // The stage is forgotten here, so the agent's destroyed listener finds nothing left to remove.
    removeStage();
    // Erasing the list entry may drop the last other owner; this pointer holds the runner until
    // the slot has been compared.
    auto keep = shared_from_this();
    agent->remove();  // tap catchers, timers, frame listeners and the figure go with it
    auto& list = internal::state().runners;
    std::erase(list, keep);
    auto& slot = internal::state().slot;
    if (slot.lock() == keep) slot.reset();
}

void Runner::resume() {
    // Without a stage the resume event does not fire either.
    if (!stage) return;
    display_ex::addStage(std::static_pointer_cast<engine::Stage>(stage));
    resumed.fire();
}

void Runner::removeStage() {
    if (!stage) return;
    // The member is cleared before remove(), so a nested call returns at once.
    auto s = std::move(stage);
    stage.reset();
    spotlight.reset();
    objects.clear();
    s->remove();
}

int Runner::addFilter(ui::FilterHandle handle) {
    // Keys start at 1 and are not reused, so dropping one twice cannot lift a later filter.
    filters_.emplace(++lastFilter_, handle);
    return lastFilter_;
}

void Runner::dropFilter(int key) {
    auto it = filters_.find(key);
    if (it == filters_.end()) return;
    it->second.cancel();
    filters_.erase(it);
}

gameui::WidgetPtr Runner::member(const Value& layoutName, const Value& memberName) {
    if (!layoutName.isString()) fail("Cannot find ccb " + layoutName.toString());
    if (!memberName.isString()) raise("Cannot find symbols " + memberName.toString());
    const gameui::Symbols* symbols = guideManager::symbols(layoutName.asString());
    if (!symbols) fail("Cannot find ccb " + layoutName.asString());
    auto it = symbols->find(memberName.asString());
    if (it == symbols->end() || !it->second) raise("Cannot find symbols " + memberName.asString());
    return it->second;
}

}  // namespace velmora::guide

namespace velmora::guideManager {

void Next::operator()() const {
    if (!slot_) return;
    auto r = slot_->runner.lock();
    // Checked before the runner's state, so a second call is logged even after the guide has
    // ended.
    if (slot_->used) {
        engine::log::print("guide: the step " + slot_->op + " went on twice; the second is ignored");
        return;
    }
    slot_->used = true;
    // A Next whose guide has ended or moved to another step is used up without effect.
    if (!r || r->ended_ || r->stepNo_ != slot_->step) return;
    r->runNext();
}

// Shares its one use with going on: whichever comes first decides, and the later call is only
// logged.
void Next::fail(const std::string& reason) const {
    if (!slot_) return;
    auto r = slot_->runner.lock();
    if (slot_->used) {
        engine::log::print("guide: the step " + slot_->op + " failed after it went on; ignored: " + reason);
        return;
    }
    slot_->used = true;
    if (!r || r->ended_ || r->stepNo_ != slot_->step) return;
    r->stop(slot_->op + ": " + reason);
}

void Next::onStop(std::function<void()> fn) const {
    // These functions run only if the guide ends while the step waits, so a hook that goes on has
    // to undo its own work.
    if (slot_ && !slot_->used) slot_->onStop.push_back(std::move(fn));
}

// True while this Next could still advance the guide, which lets a late callback ask before
// acting.
bool Next::pending() const {
    if (!slot_ || slot_->used) return false;
    auto r = slot_->runner.lock();
    return r && !r->ended_ && r->stepNo_ == slot_->step;
}

}  // namespace velmora::guideManager
