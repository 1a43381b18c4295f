#pragma once
// What every mini-game screen does around its play: the card its show is
// given, and the report of the score, whose result opens the end panel
// with exit (the game's hide) and once more (hide, then a fresh instance of
// the same screen on the parent agent, shown with the same card).

#include <functional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Engine.hpp"
#include "engine/Value.hpp"
#include "scripts/actions/games/gamesActionEnd.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::clubGames {

// A card object, or a record (or number) of an owned card's uuid.
cards::CardPtr cardFrom(const engine::Value& v);
// A count in two digits ("00" to "16").
std::string twoDigits(int n);

struct Report {
    engine::Agent::Ptr parentAgent;
    cards::CardPtr card;
    int gameId = 0;
    double score = 0;
    std::string screen;          // opened afresh by once more
    std::function<void()> hide;  // the game's hide
    // Whether the game is still there when the reply comes.
    std::function<bool()> alive;
    // A report without a result (no connection, an error): the request
    // layer has shown its message; the game stays as play left it unless this says otherwise.
    std::function<void()> failed;
    // Once more in place of a fresh instance (the tackling game replays in its own screen).
    std::function<void()> again;
    // The end panel once shown.
    std::function<void(const gamesActionEnd::GameEndPtr&)> opened;
};
void report(Report r);

// A game screen: show keeps the card and shows the game, try-show toggles,
// the first hide stops everything the game runs and switches the music back
// to the main screen's; later hides do nothing. A game whose opener ends,
// or that is dropped still open (a reopening replaces it), stops the same
// way, music aside: its stages are listed for drawing apart from it.
class GameScreen : public uiManager::Screen {
public:
    explicit GameScreen(engine::Agent::Ptr parent) : parentAgent(std::move(parent)) {}
    // show(card)
    void show(const engine::Values& args) final;
    void tryShow() final;
    bool shown() const { return shown_; }
    bool closed() const { return closed_; }

    engine::Agent::Ptr parentAgent;
    cards::CardPtr card;
    gamesActionEnd::GameEndPtr panel;  // once a report has brought its result

protected:
    virtual void onShow() = 0;
    // Stops and clears what the game runs; called once.
    virtual void close() = 0;
    void onHide(const engine::Values& args) final;
    // Runs close the first time; each game's destructor calls it too.
    void closeOnce();
    // Hides the root's node, unless a reopening has removed the root already.
    void hideRoot();
    // Reports the score (see Report); `failed` for a report without a
    // result, `again` in place of opening a fresh instance.
    void reportScore(int gameId, double score, const std::string& screen, std::function<void()> failed = {},
                     std::function<void()> again = {});
    template <class G>
    std::weak_ptr<G> weakAs() const {
        return std::static_pointer_cast<G>(self_.lock());
    }

private:
    template <class G, class... A>
    friend std::shared_ptr<G> makeGame(A&&... args);
    void goWithOpener();
    std::weak_ptr<GameScreen> self_;
    bool shown_ = false, closed_ = false;
};

// The game built last of a kind, while it is open (for tests and the benchmark).
template <class G>
std::weak_ptr<G>& lastOf() {
    struct Last {
        std::weak_ptr<G> game;
    };
    return engine::moduleState<Last>().game;
}
template <class G>
std::shared_ptr<G> currentOf() {
    auto g = lastOf<G>().lock();
    return g && !g->closed() ? g : nullptr;
}
template <class G, class... A>
std::shared_ptr<G> makeGame(A&&... args) {
    auto g = std::make_shared<G>(std::forward<A>(args)...);
    g->self_ = g;
    g->goWithOpener();
    lastOf<G>() = g;
    return g;
}

}  // namespace velmora::clubGames
