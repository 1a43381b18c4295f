#pragma once
// What the desktop executable's command line asks of the run beyond the
// configuration: the start mode (part of the desktop build's debug
// defaults), a match seed for every match of the run, and whether the run
// ends once a match has asked for its result screen (a headless run without
// a frame count). The frame loop asks `endRequested` after every frame.

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::desktopRun {

struct Settings {
    std::optional<std::string> mode;    // --mode
    std::optional<std::uint64_t> seed;  // --seed
    bool endAtResult = false;           // --headless without --frames
};

// New settings start a new run: no end asked for.
void set(Settings settings);
const Settings& settings();

// Whether the frame loop draws its frame n (from 0) of `frames` (-1: no
// count). A window draws them all. Nothing shows a headless run's frames and
// the software GL driver's rasterising costs tens of times a frame's own
// work, so a headless run draws one frame in kHeadlessDrawEvery, the first
// and the last of a count among them; the frames between step alike, only
// the stages' walk is left out (play never reads it). A screenshot of an
// undrawn last frame draws it then.
constexpr long kHeadlessDrawEvery = 60;
bool drawsFrame(long n, long frames, bool headless);

// Asks the frame loop to stop after this frame.
void requestEnd();
bool endRequested();

}  // namespace velmora::desktopRun
