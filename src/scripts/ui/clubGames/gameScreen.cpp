#include "scripts/ui/clubGames/gameScreen.hpp"

#include "engine/Record.hpp"
#include "scripts/logic/train.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::clubGames {

using engine::Value;

cards::CardPtr cardFrom(const Value& v) {
    if (auto held = v.as<component::CardValue>()) return held->card;
    if (auto uuid = engine::record::wholeOf(v.isTable() ? v.get("uuid") : v)) return cards::getCards(*uuid);
    return nullptr;
}

std::string twoDigits(int n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

void report(Report r) {
    std::optional<Value> uuid;
    if (r.card) uuid = Value(static_cast<double>(r.card->uuid()));
    int id = r.gameId;
    double score = r.score;
    train::miniGameResult(
        [r = std::move(r)](const Error& err, const Value& record) {
            if (r.alive && !r.alive()) return;
            if (err) {
                if (r.failed) r.failed();
                return;
            }
            auto panel = gamesActionEnd::run(r.parentAgent, r.card);
            auto parent = r.parentAgent;
            auto card = r.card;
            auto hide = r.hide;
            std::string screen = r.screen;
            auto again = r.again;
            panel->showEffect(record, hide, [parent, card, hide, screen, again] {
                if (again) return again();
                if (hide) hide();
                if (parent->removed()) return;
                auto fresh = uiManager::newUI(parent, Value(), Value(screen));
                if (fresh) fresh->show({Value(std::make_shared<component::CardValue>(card))});
            });
            if (r.opened) r.opened(panel);
        },
        id, score, uuid);
}

}  // namespace velmora::clubGames
