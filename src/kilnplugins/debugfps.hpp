#pragma once
// Prints the frame rate every 5 s of root-agent time: "FPS:" + frames / 5.

namespace velmora::debugfps {

// Starts counting on the root agent's per-frame event (once per engine run).
void start();

}  // namespace velmora::debugfps
