/*
 * Runs the fetches that fill the data model after a login and reports each one as it finishes.
 * queries() reduces every module's typed callback to a bare finished signal, fetchInfo turns those
 * wrappers into tasks for async::parallel, and install hands fetchInfo to the session. The lists
 * in queries() and commands() are tied by position alone, so an entry added, removed or moved in
 * one needs the same change in the other.
 */
#include "scripts/login.hpp"

#include <memory>

#include "kilnplugins/async.hpp"
#include "launcher/base.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/logic/getNewApplyMsg.hpp"
#include "scripts/logic/level.hpp"
#include "scripts/logic/others.hpp"
#include "scripts/logic/userInfo.hpp"

namespace velmora::login {

namespace {

// One query: starts its fetch and calls `finished` once, whatever the fetch gives.
using Query = std::function<void(std::function<void()> finished)>;

const std::vector<Query>& queries() {
    static const std::vector<Query> list{
        [](auto f) { formation::getFormationInfo([f](const Error&, const formation::LineUpPtr&) { f(); }); },
        [](auto f) { equip::getList([f](const Error&, const equip::Store&) { f(); }); },
        [](auto f) { formation::getFormationLv([f](const Error&, const formation::Levels&) { f(); }); },
        [](auto f) { userInfo::updateUserInfo([f](const Error&) { f(); }); },
        [](auto f) { userInfo::getGuideInfo([f](const Error&, const engine::Value&) { f(); }); },
        [](auto f) { cards::updateCardList([f](const Error&) { f(); }); },
        [](auto f) { level::reqProgress([f](const Error&) { f(); }); },
        [](auto f) { level::reqProgressState([f](const Error&, const level::Boxes&) { f(); }); },
        [](auto f) { getNewApplyMsg::reqNewCount([f](const Error&) { f(); }); },
        [](auto f) { getNewApplyMsg::getAwardQuantity([f](const Error&) { f(); }); },
        [](auto f) { others::onLogin([f](const Error&, const engine::Value&) { f(); }); },
    };
    return list;
}

}  // namespace

// Counted from the list, so it follows an added query by itself, while kFuncCount in the header is
// a separate constant to change by hand.
int getFuncCount() { return static_cast<int>(queries().size()); }

const std::vector<std::string>& commands() {
    static const std::vector<std::string> list{
        "form.getformroles",     "equip.getlist",          "form.getformlv",    "user.getinfo",
        "user.guideinfo",        "card.getlist",           "level.getprogress", "level.getLvProgressState",
        "user.getSubscribeInfo", "quest.getAwardQuantity", "other.onLogin"};
    return list;
}

void fetchInfo(std::function<void(int)> progress, std::function<void(const Error&)> done) {
    if (!progress) progress = [](int) {};
    if (!done) done = nop;
    std::vector<async::Task<bool>> wrappers;
    const auto& list = queries();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Replies may come in another order than the list, so a caller measuring overall progress
        // has to count the calls, not read the position as the number done.
        int position = static_cast<int>(i) + 1;
        // The query is captured by reference because the static list outlives every request;
        // position and progress are copied because a reply can come after fetchInfo has returned.
        wrappers.push_back([&query = list[i], position, progress](async::ResultDone<bool> finished) {
            // Errors are ignored: the data the query would load stays missing.
            query([position, progress, finished] {
                progress(position);
                finished(Error(), true);
            });
        });
    }
    async::parallel<bool>(wrappers, [done](const Error&, const async::Results<bool>&) { done(Error()); });
}

void install() {
    base::setStartupQueries([](std::function<void()> after) { fetchInfo({}, [after](const Error&) { after(); }); });
}

}  // namespace velmora::login
