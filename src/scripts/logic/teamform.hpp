#pragma once
// A stand-in beside the line-up module that the formation selector loads:
// the detail of a formation at a random level, without asking the server.

#include "scripts/logic/formation.hpp"

namespace velmora::teamform {

// The detail of formation index 1 to 8 at a level drawn from 10 to 50 by the
// engine's generator, with the experience a * lv^2 + b * lv + c of its data
// file; the callback comes inside this call.
void getFormData(int index, formation::DetailCallback callback);

// It keeps no record between calls, so there is nothing to forget.
void clear();

}  // namespace velmora::teamform
