#pragma once
// The start-up module "startGame": what the director runs after a login with
// a team. It reports the account to analytics, preloads the main resources
// behind the loading display, registers the server pushes (once per
// process), runs the eleven start-up queries with the bar following them and
// then has the director load the main screen.

#include <functional>

#include "engine/Agent.hpp"

namespace velmora::startGame {

inline constexpr const char* kModule = "startGame";
inline constexpr const char* kMainScreen = "ui.mainui";
inline constexpr const char* kLoaded = "加载完毕.";
inline constexpr const char* kAccountType = "REGISTERED";

// Moves the loading display's bar (a fraction from 0 to 1).
using SetBar = std::function<void(double ratio)>;
// The preload step: loads the main preload list behind the loading display on
// the agent, then calls `loaded` with what moves that display's bar.
using Preload = std::function<void(const engine::Agent::Ptr& agent, std::function<void(SetBar bar)> loaded)>;
// Puts a preload step in place of the phased preloader until the engine's next reset (tests).
void setPreload(Preload preload);

// The module's top-level code.
void run(const engine::Agent::Ptr& agent);

}  // namespace velmora::startGame
