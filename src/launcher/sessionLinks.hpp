#pragma once
// What the session needs of its neighbours, in one place: the options
// record and its save, the device id file, the director's current module
// agent and the load of the main module.

#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"

namespace velmora::sessionLinks {

// The shared options record ("data://options.dat") and its save.
engine::Value options();
void saveOptions();

// The device id file ("@data://deviceid.dat").
void writeDeviceId(const std::string& id);
std::optional<std::string> readDeviceId();

// The director's current module agent.
engine::Agent::Ptr currentModuleAgent();
// Has the director load the scripts' main module.
void loadMainModule();
// How often loadMainModule ran since the last reset (diagnostics and tests).
int mainModuleLoads();

}  // namespace velmora::sessionLinks
