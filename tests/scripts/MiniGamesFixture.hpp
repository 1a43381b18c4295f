#pragma once
// The mini-games against the scripted server: logged in with
// tests/fixtures/club.json and minigames.json over it (an account of level
// 15, card 31 with the five stadium skills, four "train.minigame" replies in
// turn: a level rise, no rise, an error of the error table and an unknown
// error), sounds recorded, the system fonts loaded.

#include <iostream>
#include <memory>

#include "ClubFixture.hpp"
#include "engine/Audio.hpp"
#include "engine/Input.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace minigames {

inline constexpr std::int64_t kCard = 31;

class MiniGamesTest : public clubtest::ClubTest {
protected:
    void SetUp() override {
        ClubTest::SetUp();
        server().loadScript(fixture("minigames.json"));
        sound = std::make_shared<engine::audio::NullBackend>();
        engine::audio::useBackend(sound);
        velmora::global::load();
        velmora::sysfonts::load();
        bool loaded = false;
        velmora::cards::updateCardList([&](const velmora::Error&) { loaded = true; });
        ASSERT_TRUE(runUntil([&] { return loaded; }));
        card = velmora::cards::getCards(kCard);
        ASSERT_TRUE(card);
        agent = eng().root()->newAgent();
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& l : logLines()) std::cerr << "log: " << l << "\n";
        velmora::tipbox::unlockUI();
        engine::audio::useBackend(nullptr);
        ClubTest::TearDown();
    }
    // A field of the last request of the command.
    engine::Value sent(const std::string& cmd, const std::string& field) {
        auto r = server().last(cmd);
        return r ? r->body.get(field) : engine::Value();
    }
    // The music played last ("" for none).
    std::string lastMusic() const {
        std::string out;
        for (const auto& c : sound->calls())
            if (c.rfind("music.play ", 0) == 0) out = c.substr(11);
        return out;
    }
    void tap(const engine::Node::Ptr& n) {
        auto at = n->stage()->worldToScreen(n->localToStage({0, 0}));
        engine::input::injectTouch(1, engine::input::TouchPhase::Began, at.x, at.y);
        frames(1);
        engine::input::injectTouch(1, engine::input::TouchPhase::Ended, at.x, at.y);
        frames(1);
    }
    std::shared_ptr<engine::audio::NullBackend> sound;
    engine::Agent::Ptr agent;
    velmora::cards::CardPtr card;
};

}  // namespace minigames
