/*
 * Presents the results of card draws: each call builds a layout, plays capsule timelines over its
 * symbols, puts the drawn cards into its holders and wires its close button. A result carries two
 * flags that order everything: `ended`, set when the effect finishes or cannot play, opens the
 * card taps and the close, and `closed`, set on removal, shuts them again. Callbacks hold results
 * weakly, and the presenter's list owns them. The ten-card draw also clears the light sweep shown
 * by a separate call and resumes the tutorial.
 */
#include "scripts/actions/dealcenteraction.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "kilnplugins/action.hpp"
#include "scripts/actions/timelines.hpp"
#include "scripts/createShowShare.hpp"
#include "scripts/global.hpp"
#include "scripts/guide/guideManager.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/uiManager.hpp"

namespace velmora {

namespace dealcenter {

const char* machineTimeline(int machine) {
    static const char* const timelines[] = {"settings.actions.greenegg_effect", "settings.actions.blueegg_effect",
                                            "settings.actions.yellowegg_effect", "settings.actions.yellowegg_effect"};
    // Machines count from 1 and the array from 0, so machine 3 reads index 2; machines 3 and 4
    // share a timeline. Null for other numbers makes the single draw skip its effect.
    return machine >= 1 && machine <= 4 ? timelines[machine - 1] : nullptr;
}

const char* qualityName(int quality) {
    static const char* const names[] = {"white", "green", "blue", "purple", "yellow"};
    // Clamping keeps the index inside the five names: quality 0, used for a card that is not
    // found, becomes 1 and gives "white", while 7 becomes 5 and gives "yellow".
    return names[std::clamp(quality, 1, 5) - 1];
}

}  // namespace dealcenter

DealCenterAction::ResultPtr DealCenterAction::build(const char* uri) {
    auto layout = effects::buildLayout(agent_, uri, "card draw");
    if (!layout) return nullptr;
    auto result = std::make_shared<Result>();
    result->layout = std::move(layout);
    return result;
}

void DealCenterAction::addCard(const ResultPtr& result, const std::string& holder, std::int64_t uuid,
                               std::function<void()> afterDetail) {
    auto card = cards::getCards(uuid);
    auto it = result->layout.symbols.find(holder);
    // A missing card or holder leaves only this slot empty; the result itself can still end and be
    // closed.
    if (!card || it == result->layout.symbols.end() || !it->second) {
        engine::log::print("card draw: no card " + std::to_string(uuid) + " or no holder " + holder);
        return;
    }
    auto widget = std::make_shared<component::CreateBigRole>();
    widget->init(agent_, it->second, card, true);
    // The listener keeps neither the result nor the agent alive, and a tap after either has gone
    // does nothing.
    std::weak_ptr<Result> weak = result;
    std::weak_ptr<engine::Agent> agent = agent_;
    widget->addListener([weak, agent, card, afterDetail = std::move(afterDetail)] {
        auto r = weak.lock();
        auto a = agent.lock();
        if (!r || !a || !r->ended || r->closed) return;
        uiManager::showUI(a, engine::Value::table(), engine::Value("roledetail"), {card->record()});
        // The single draw passes its leave step here, so opening the detail also closes the
        // result; the ten-card draw passes nothing, so its cards can be opened one after another.
        if (afterDetail) afterDetail();
    });
}

void DealCenterAction::LotterResult(std::int64_t uuid, int machine, std::function<void()> done) {
    if (agent_->removed()) return;
    auto result = build(dealcenter::kSingleLayout);
    if (!result) {
        // Nothing to show or close: the draw screen goes on at once.
        if (done) done();
        return;
    }
    auto card = cards::getCards(uuid);
    int quality = card ? card->quality() : 0;
    std::weak_ptr<Result> weak = result;
    auto ended = [weak] {
        if (auto r = weak.lock()) r->ended = true;
    };
    auto timeline = dealcenter::machineTimeline(machine);
    if (auto holder = result->layout.symbols.find("frame_dealcenter_action_share");
        card && holder != result->layout.symbols.end() && holder->second && holder->second->getNode())
        createShowShare::shareBt(agent_, holder->second->getNode(), "deal", quality);
    // `awaited` matters here: if the timeline cannot be read, `ended` still runs on the next tick,
    // and without it neither the card nor the close would ever respond.
    if (timeline) {
        // The player stays idle after its end, until the agent goes.
        effects::play(agent_, timeline, dealcenter::qualityName(quality), gameui::symbolNodes(result->layout.symbols),
                      ended, {.awaited = true});
    } else {
        engine::log::print("card draw: no machine " + std::to_string(machine));
        agent_->timeout(0, ended);
    }
    // Whichever of the card and the close acts first after the effect leaves the result.
    auto leave = [weak, done = done ? std::move(done) : std::function<void()>([] {})] {
        auto r = weak.lock();
        // The card and the close share this step. Removal sets `closed` before `done` runs, so a
        // second call stops here and `done` runs once.
        if (!r || r->closed) return;
        r->remove();
        done();
    };
    addCard(result, "frame_dealcenter_action_role", uuid, leave);
    // The callbacks above hold the result weakly, so without this it would be destroyed when the
    // call returns.
    keep(result);
    registerSelectors(result->layout.selectors, {{"bt_dealcenter_close", [weak, leave] {
                                                      if (auto r = weak.lock(); r && r->ended) leave();
                                                  }}});
}

void DealCenterAction::keep(const ResultPtr& result) {
    // Closed results leave the list here, when the next one is kept, not at the moment they close.
    std::erase_if(open_, [](const ResultPtr& r) { return r->closed; });
    open_.push_back(result);
}

void DealCenterAction::tendealLightResult() {
    if (agent_->removed()) return;
    // A repeated sweep replaces the one before, so at most one is held for the ten-card close to
    // remove.
    if (light_) light_->remove();
    light_ = build(dealcenter::kTenLayout);
    if (!light_) return;
    // The sweep's player goes at its end; its layout stays until the ten-card close.
    effects::play(agent_, dealcenter::kLightTimeline, "powerful", gameui::symbolNodes(light_->layout.symbols), {},
                  {.removeAtEnd = true});
}

void DealCenterAction::tendealcardResult(const engine::Value& records, std::function<void()> done) {
    if (agent_->removed()) return;
    auto result = build(dealcenter::kTenLayout);
    // No close button exists on this path, so the steps of the close happen here in the same
    // order: the sweep goes, `done` runs, the tutorial resumes.
    if (!result) {
        if (light_) light_->remove();
        light_.reset();
        if (done) done();
        guideManager::resume(agent_);
        return;
    }
    std::weak_ptr<Result> weak = result;
    auto ended = [weak] {
        if (auto r = weak.lock()) r->ended = true;
    };
    auto nodes = gameui::symbolNodes(result->layout.symbols);
    // One copy serves the ten players: the player never rewrites its data.
    engine::Value data = timelines::load(dealcenter::kCardsTimeline);
    // Anything but a table counts as no cards, and 12 records give min(12, 10) = 10. With no cards
    // or no timeline the loop starts no player, so a timer ends the result instead.
    std::size_t count = std::min<std::size_t>(records.isTable() ? records.length() : 0, 10);
    if (records.isTable() && records.length() > 10) engine::log::print("card draw: more than ten cards, the rest left");
    // The last slot's end allows the close; a draw of fewer than ten cards is
    // still closable.
    if (count == 0 || !data.isTable()) agent_->timeout(0, ended);
    auto shareHolder = result->layout.symbols.find("frame_tencards_share");
    bool offered = false;
    for (std::size_t k = 1; k <= count; ++k) {
        auto uuid = records.get(static_cast<long long>(k)).get("uuid").asInt(0);
        auto card = cards::getCards(uuid);
        int quality = card ? card->quality() : 0;
        // Only the first card above quality 4 gets the share button: with qualities 3, 5, 5 the
        // second card is offered and the third is passed over.
        if (card && quality > 4 && !offered && shareHolder != result->layout.symbols.end() && shareHolder->second &&
            shareHolder->second->getNode()) {
            offered = true;
            createShowShare::shareBt(agent_, shareHolder->second->getNode(), "deal", quality);
        }
        // One slot alone ends the result: in a draw of 4 cards it is slot 4, whatever the other
        // players are doing.
        bool last = k == count;
        if (data.isTable()) {
            // Slots count from 1 as the records do: a third card of quality 4 plays
            // "mode_3_purple" and goes into "frame_tencards_role_3".
            std::string action = "mode_" + std::to_string(k) + "_" + dealcenter::qualityName(quality);
            if (data.get(action).isTable()) {
                auto player = Action::create(agent_, nullptr, data, ActionLayout{nullptr, nodes, engine::Value()});
                idle_.push_back(player);
                // The end callback is handed to this same player, so it refers back weakly rather
                // than have the player own itself.
                std::weak_ptr<Action> weakPlayer = player;
                Action::Callback end;
                if (last)
                    end = [weakPlayer, ended] {
                        if (auto p = weakPlayer.lock()) p->remove();
                        ended();
                    };
                player->playAction(action, std::move(end));
            } else {
                engine::log::print(std::string("card draw: ") + dealcenter::kCardsTimeline + " has no action " +
                                   action);
                // If the last slot has no action to play, the end must still come from somewhere,
                // or the close would stay dead.
                if (last) agent_->timeout(0, ended);
            }
        }
        addCard(result, "frame_tencards_role_" + std::to_string(k), uuid, {});
    }
    std::weak_ptr<DealCenterAction> self = weak_from_this();
    registerSelectors(
        result->layout.selectors,
        {{"bt_tencards_close", [weak, self, done = done ? std::move(done) : std::function<void()>([] {})] {
              auto r = weak.lock();
              auto me = self.lock();
              if (!r || !me || !r->ended || r->closed) return;
              // `r` and `me` are strong for the whole handler, so `done` may drop the presenter
              // and the tutorial can still resume on its agent.
              r->remove();
              if (me->light_) me->light_->remove();
              me->light_.reset();
              done();
              guideManager::resume(me->agent_);
          }}});
    keep(result);
}

namespace dealcenteraction {
// The presenter must be owned by a shared_ptr: the ten-card close reaches it through
// weak_from_this, which is empty otherwise.
DealCenterActionPtr create(const engine::Agent::Ptr& screenAgent) {
    return std::make_shared<DealCenterAction>(screenAgent->newAgent());
}
}  // namespace dealcenteraction

}  // namespace velmora
