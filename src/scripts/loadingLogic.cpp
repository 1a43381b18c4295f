/*
 * Takes a preload list through four chained phases and reports progress on a loading display. run
 * builds the object, picks the display and splits the list by kind; startLoad then starts the
 * chain, in which each phase receives the next one as its continuation. Closures hold the
 * preloader by shared pointer, so it outlives its caller's reference until the chain ends. A phase
 * with nothing to load resets the bar and passes straight on.
 */
#include "scripts/loadingLogic.hpp"

#include <map>
#include <string>
#include <vector>

#include "engine/Modules.hpp"
#include "kilnplugins/cacheManager.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/loading.hpp"
#include "kilnplugins/resourceManager.hpp"
#include "scripts/debugcfg.hpp"
#include "scripts/ui/loadingCommonRes.hpp"
#include "settings/loading.hpp"

namespace velmora::loadingLogic {

using engine::Value;

namespace {
// A kind the list lacks counts as empty.
Value kind(const Value& list, const char* key) {
    Value v = list.get(key);
    return v.isTable() ? v : Value::table();
}

// Entries that are not texts are dropped here, so the phases count only what they will load.
std::vector<std::string> texts(const Value& list) {
    std::vector<std::string> out;
    for (std::size_t i = 1; i <= list.length(); ++i)
        if (Value v = list.get(Value(static_cast<std::int64_t>(i))); v.isString()) out.push_back(v.asString());
    return out;
}
}  // namespace

std::shared_ptr<Preloader> Preloader::run(const engine::Agent::Ptr& agent, const Value& list, Options options) {
    std::shared_ptr<Preloader> p(new Preloader());
    p->agent_ = agent;
    auto displayAgent = agent->newAgent();
    if (options.displayOverride)
        p->display_ = options.displayOverride;
    else if (options.display == DisplayKind::PreMatch)
        p->display_ = loadingDisplay::battleFormLoading(displayAgent, options.flag, options.input, options.degree);
    else
        p->display_ = loadingDisplay::loadingDisplay(displayAgent);
    for (const std::string& uri : texts(engine::modules::run(loadingLists::kLauncher).get("reslist")))
        resourceManager::releaseRes(uri);
    p->reslist_ = kind(list, "reslist");
    p->ccbList_ = kind(list, "ccbList");
    p->actionList_ = kind(list, "actionList");
    p->actionList2_ = kind(list, "actionList2");
    // Counts every entry of the table, including those sheets() leaves out for a wrong key or rate
    // type, so it can exceed that phase's item count.
    if (auto t = p->actionList_.asTable()) p->actionCount_ = t->count();
    if (globals().NO_UPDATE) loadingCommonRes::loadingRes();
    return p;
}

void Preloader::startLoad(std::function<void()> callback) {
    auto self = shared_from_this();  // held until the callback
    // The switch is read when the time-out fires, not when startLoad is called, and the callback
    // never runs inside this call.
    agent_->timeout(0, [self, callback = std::move(callback)] {
        if (!debugcfg::current().loading.value_or(false)) {
            if (callback) callback();
            return;
        }
        self->phases(callback);
    });
}

// The total sits behind a shared pointer because copies of the returned function must add to one
// count; with 4 items the second step sets the bar to 0.5. The display is held weakly, so a
// leftover step does not keep it alive. Callers return before stepping when count is 0, which
// avoids a division by zero.
std::function<void()> Preloader::counter(std::size_t count) {
    display_->setBarLength(0);
    auto loaded = std::make_shared<std::size_t>(0);
    std::weak_ptr<loadingDisplay::Display> weak = display_;
    return [weak, loaded, count] {
        ++*loaded;
        if (auto d = weak.lock()) d->setBarLength(double(*loaded) / double(count));
    };
}

void Preloader::phases(std::function<void()> callback) {
    auto self = shared_from_this();
    resources([self, callback] {
        self->layouts([self, callback] {
            self->sheets([self, callback] {
                self->stills([self, callback] {
                    self->display_->setBarLength(1);
                    // Removal waits for another time-out after the bar is filled, and the caller's
                    // callback runs only once the display is gone.
                    self->agent_->timeout(0, [self, callback] {
                        self->display_->removeLoadingDisplay();
                        if (callback) callback();
                    });
                });
            });
        });
    });
}

void Preloader::resources(Next next) {
    auto paths = texts(reslist_);
    auto step = counter(paths.size());
    if (paths.empty()) return next();
    loading::startLoad(paths, std::move(next), [step](const loading::ResourcePtr&) { step(); });
}

void Preloader::layouts(Next next) {
    auto paths = texts(ccbList_);
    auto step = counter(paths.size());
    if (paths.empty()) return next();
    // A document cached already is skipped and does not move the bar.
    cacheManager::cacheCCB(paths, std::move(next), [step](const Value&) { step(); });
}

// Only text keys with numeric rates are kept, and the bar is divided by that number: three
// entries, one with a text for its rate, move it in halves.
void Preloader::sheets(Next next) {
    std::map<std::string, double> rates;
    if (auto t = actionList_.asTable())
        for (const auto& [k, v] : t->entries())
            if (k.isString() && v.isNumber()) rates[k.asString()] = v.asNumber();
    auto step = counter(rates.size());
    if (rates.empty()) return next();
    cacheManager::cacheAni(rates, std::move(next), [step](const Value&) { step(); });
}

void Preloader::stills(Next next) {
    auto paths = texts(actionList2_);
    auto step = counter(paths.size());
    if (paths.empty()) return next();
    cacheManager::cacheAni2(paths, std::move(next), [step](const Value&) { step(); });
}

}  // namespace velmora::loadingLogic
