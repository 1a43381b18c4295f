/*
 * Joins two sources into the daily quest list: definitions read from a settings file and the
 * account's progress fetched from the server. They sit in separate module states, so `clear` can
 * drop the progress without the file being read again. `dailyQuestProgress` fills the progress,
 * and `getQuestInitInfo` pairs it with the definitions by position. A claim leaves the kept
 * progress as it was, so new award codes show only after another progress request.
 */
#include "scripts/logic/dailyQuest.hpp"

#include <algorithm>

#include "engine/DataTables.hpp"
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/wick/protocols/jsondata.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/netHelper.hpp"

namespace velmora::dailyQuest {

using engine::Value;
using engine::record::Field;

namespace {

struct Definitions {
    std::vector<std::shared_ptr<const Quest>> quests;
    std::vector<Value> boxes;
};

// The file is taken whole or not at all: `quests` waits in a local until the boxes have been read
// too, so a bad entry in either list leaves both empty, with the error logged.
Definitions loadDefinitions() {
    Definitions d;
    try {
        engine::tables::readUri(kQuestFile, [&](const Field& t) {
            auto quests = t["quest"].list([](const Field& q) {
                return std::make_shared<const Quest>(Quest{q["name"].text(), q["times"].real(), q["exp"].real(),
                                                           q["award"].value(), q["activeness"].real()});
            });
            d.boxes = t["activenessAward"].list([](const Field& b) { return b["award"].value(); });
            d.quests = std::move(quests);
        });
    } catch (const std::exception& e) {
        engine::log::print(std::string("dailyQuest: ") + e.what());
    }
    return d;
}

struct Tables {
    const Definitions data = loadDefinitions();
};
const Definitions& definitions() { return engine::moduleState<Tables>().data; }

struct State {
    std::optional<Progress> progress;
    bool canRefresh = false;
};
State& state() { return engine::moduleState<State>(); }

int code(const Field& f) { return static_cast<int>(f.whole(-1, 1)); }

Progress readProgress(const Field& r) {
    Field rv = r["retval"];
    return Progress{rv["questAward"].list(code), rv["questProgress"].list([](const Field& f) { return f.real(); }),
                    rv["activenessAward"].list(code), rv["activenessValue"].optReal().value_or(0)};
}

// Claimable first, unfinished next, claimed last.
int rankOf(int flag) { return flag == 1 ? 0 : flag == -1 ? 1 : 2; }

// Both kinds of claim come through here. The count is lowered in the reply reader, so it is
// already down when `cb` gets the reward. An empty `cb` becomes `nop`, since calling an empty
// std::function throws.
void claim(const char* cmd, int index, Callback cb, bool printReply) {
    Value args = Value::table();
    args.set("index", index);
    netHelper::request(
        cmd, args,
        [printReply](const Field& r) {
            if (printReply) engine::log::print(wick::jsondata::logText(r.value()));
            getNewApplyMsg::setNewQuestAwardCount(-1);
            return netHelper::retval(r);
        },
        cb ? std::move(cb) : Callback(nop));
}

}  // namespace

void dailyQuestProgress(std::function<void(const Error&, const Progress&)> cb) {
    netHelper::request(
        "quest.dailyQuestProgress", Value::table(),
        [](const Field& r) {
            state().progress = readProgress(r);
            return *state().progress;
        },
        std::move(cb));
}

void getQuestAward(int index, Callback cb) { claim("quest.getQuestAward", index, std::move(cb), false); }
void getActivenessAward(int index, Callback cb) { claim("quest.getActivenessAward", index, std::move(cb), true); }

std::vector<QuestView> getQuestInitInfo() {
    const auto& defs = definitions().quests;
    const auto& p = state().progress;
    std::vector<QuestView> out;
    out.reserve(defs.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        // Starts as unfinished without progress; the size checks below let a missing or short
        // reply leave quests that way. The index is fixed before the sort: the third quest keeps
        // uiIndex 3 even when listed first.
        QuestView v{defs[i], -1, 0, static_cast<int>(i + 1)};
        if (p && i < p->questAward.size()) v.flag = p->questAward[i];
        if (p && i < p->questProgress.size()) v.progress = p->questProgress[i];
        out.push_back(v);
    }
    // Stable, so quests of equal rank keep file order: codes 0, 1, -1, 1 for quests 1 to 4 list as
    // 2, 4, 3, 1.
    std::stable_sort(out.begin(), out.end(),
                     [](const QuestView& a, const QuestView& b) { return rankOf(a.flag) < rankOf(b.flag); });
    return out;
}

const std::vector<std::shared_ptr<const Quest>>& quests() { return definitions().quests; }
const std::vector<Value>& getActInitInfo() { return definitions().boxes; }
std::optional<Progress> progress() { return state().progress; }

bool getIsCanRefresh() { return state().canRefresh; }
void setIsCanRefresh(bool flag) { state().canRefresh = flag; }
void clear() { state() = State{}; }

}  // namespace velmora::dailyQuest
