#pragma once
// The mini-games against the scripted server: the screen fixture, logged in
// with tests/fixtures/club.json and minigames.json over it (an account of
// level 15, card 31 with the five stadium skills, four "train.minigame"
// replies in turn: a level rise, no rise, an error of the error table and an
// unknown error).

#include <string>

#include "ClubFixture.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/ui/shared/tipbox.hpp"
#include "support/ScreenFixture.hpp"

namespace minigames {

inline constexpr std::int64_t kCard = 31;

class MiniGamesTest : public testsupport::ScreenFixture<clubtest::ClubTest> {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        server().loadScript(fixture("minigames.json"));
        bool loaded = false;
        velmora::cards::updateCardList([&](const velmora::Error&) { loaded = true; });
        ASSERT_TRUE(runUntil([&] { return loaded; }));
        card = velmora::cards::getCards(kCard);
        ASSERT_TRUE(card);
        agent = eng().root()->newAgent();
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
    engine::Agent::Ptr agent;
    velmora::cards::CardPtr card;
};

}  // namespace minigames
