#pragma once
// What every screen test sets up over its engine fixture (the plain one, the
// scripted server's, a renderer's): sounds on the recording null device, the
// app-wide hooks as the scripts' main module installs them and the system
// fonts as the launcher loads them. On the way down it prints the log of a
// failed test, lifts the app-wide input lock (a screen left in the middle of
// an effect may hold it) and lets the sound device go.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "support/Taps.hpp"

namespace testsupport {

// The sounds a recording device has played, by file.
inline std::vector<std::string> playedSounds(const engine::audio::NullBackend& sound) {
    std::vector<std::string> out;
    for (const auto& c : sound.calls())
        if (c.rfind("sound.play ", 0) == 0) out.push_back(c.substr(11, c.rfind(' ') - 11));
    return out;
}

template <class Base>
class ScreenFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (this->HasFatalFailure()) return;
        sound = std::make_shared<engine::audio::NullBackend>();
        engine::audio::useBackend(sound);
        velmora::global::load();
        if (systemFonts) velmora::sysfonts::load();
    }
    void TearDown() override {
        if (this->HasFailure()) dumpLog();
        velmora::tipbox::unlockUI();
        engine::audio::useBackend(nullptr);
        Base::TearDown();
    }
    void dumpLog() const {
        for (const auto& l : this->logLines()) std::cerr << "log: " << l << "\n";
    }
    // The sounds played since the test began (or the device's last clear), by file.
    std::vector<std::string> played() const { return playedSounds(*sound); }
    // A finger down and up at the node's origin, a frame each.
    void tap(const engine::Node::Ptr& n) { tapNode(n); }
    // The confirm dialog on top, if any.
    static velmora::createConfirm::ConfirmDialogPtr dialog() {
        auto all = velmora::createConfirm::showing();
        return all.empty() ? nullptr : all.back();
    }

    // Set false in a constructor for screens measured without the system fonts.
    bool systemFonts = true;
    std::shared_ptr<engine::audio::NullBackend> sound;
};

}  // namespace testsupport
