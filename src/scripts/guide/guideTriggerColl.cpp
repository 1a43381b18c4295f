/*
 * Decides whether a guide may start from the account's completion map. guideTrigger asks userInfo
 * for the map and, in the reply, has doneGuides reduce it to a set of ids, against which both the
 * prerequisite and the guide itself are tested.
 */
#include "scripts/guide/guideTriggerColl.hpp"

#include "engine/Record.hpp"
#include "launcher/base.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/userInfo.hpp"

namespace velmora::guideTriggerColl {

std::set<long long> doneGuides(const engine::Value& map) {
    std::set<long long> done;
    if (!map.isTable()) return done;
    // The number 12 and the text "12" fall on one id, done if either entry is truthy.
    map.asTable()->forEach([&](const engine::Value& k, const engine::Value& v) {
        if (!v.truthy()) return;
        if (k.isInteger()) {
            done.insert(k.asInt());
        } else if (k.isString()) {
            if (auto n = engine::record::wholeOfText(k.asString())) done.insert(*n);
        }
    });
    return done;
}

void guideTrigger(long long guideId, std::optional<long long> prerequisiteId) {
    userInfo::getGuideInfo([guideId, prerequisiteId](const Error& err, const engine::Value& map) {
        if (err || !prerequisiteId) return;
        auto done = doneGuides(map);
        if ((*prerequisiteId == 0 || done.count(*prerequisiteId)) && !done.count(guideId))
            guideManager::check(base::rtAgent(), guideId);
    });
}

}  // namespace velmora::guideTriggerColl
