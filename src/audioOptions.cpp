// Points the audio manager at the options record: the core library cannot
// see the options module, which lives in this layer.

#include "kilnplugins/audioManager.hpp"
#include "options.hpp"

namespace {
const bool installed = [] {
    velmora::audioManager::setOptionsStore({velmora::options::option, velmora::options::save});
    return true;
}();
}  // namespace
