#pragma once
// The screens the result screen and the start of a game lead to, for now
// the least of each: the club screens not built yet ("traincenter",
// "teamMembers"). Each keeps the arguments
// its `show` got and its `hide` calls the close callback among them, so
// their openers work as they will with the real screens, which replace these
// bodies.

#include <string>
#include <vector>

#include "engine/Value.hpp"
#include "scripts/uiManager.hpp"

namespace velmora::standIns {

class StandInScreen : public uiManager::Screen {
public:
    StandInScreen(std::string name, int closeAt) : name(std::move(name)), closeAt(closeAt) {}
    void show(const engine::Values& args) override;

    std::string name;
    int closeAt;  // the position of the close callback among show's arguments, from 0; -1 for none
    engine::Values shownWith;
    bool shown = false;

protected:
    void onHide(const engine::Values& args) override;
};

// Every show of a stand-in since the engine's last reset: (screen name, arguments).
struct Shown {
    std::string name;
    engine::Values args;
};
const std::vector<Shown>& shows();

}  // namespace velmora::standIns
