#pragma once
// One update stage of the boot chain with its failure dialog: a failed run
// asks "重试" (run the stage again with a fresh updater) or "取消" (stop
// updating for the rest of the run and go on).

#include <functional>
#include <string>

#include "prelauncher/update.hpp"

namespace velmora::updateStage {

struct Stage {
    bool first = false;  // the first stage names the update address in its dialog
    std::function<void(Updater::Args&)> configure;  // callbacks and filter of the stage
    std::function<void()> onSuccess;
    std::function<void()> onCancel;
};

// The folders, address and file names both stages use.
Updater::Args baseArgs();

void run(Stage stage);

// "%d of %d files need to be update." with the files to fetch and the files listed.
std::string indexLine(std::size_t entries, std::size_t toFetch);

}  // namespace velmora::updateStage
