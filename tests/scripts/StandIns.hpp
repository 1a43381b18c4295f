#pragma once
// A recording screen: tests put it in the place of the screens that the
// screen under test opens. It keeps the arguments its `show` got, and its
// `hide` calls the close callback among them, as the real screens do.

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
