#pragma once
// The squad screens against the scripted server: the card and social
// fixture with tests/fixtures/squad.json over it (44 footballer cards on four
// pages, eleven of them in the line-up, fifteen pieces of equipment of which
// three are worn, items with amounts of 0), the card list and the line-up
// fetched. The equipment screen's tests put tests/fixtures/equipment.json
// in its place (five cards, sixteen pieces, twelve of them free jerseys
// once one is taken off).

#include <string>

#include "CardSocialFixture.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/logic/formation.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/shared/createConfirm.hpp"

namespace squadtest {

class SquadTest : public cardsocial::CardSocialTest {
protected:
    // The script over the card and social fixture; the equipment screen's tests take equipment.json.
    std::string script = "squad.json";
    void SetUp() override {
        CardSocialTest::SetUp();
        if (HasFatalFailure()) return;
        server().loadScript(fixture(script));
        velmora::equip::clear();
        ASSERT_FALSE(settle([](auto done) { velmora::cards::updateCardList(done); }));
        bool held = false;
        velmora::formation::getFormationInfo([&](const velmora::Error&, const auto&) { held = true; });
        ASSERT_TRUE(runUntil([&] { return held; }));
    }
    // Opens a screen through the screen manager and lets its first requests and builds settle.
    void open(const char* name, engine::Values args = {}) {
        velmora::uiManager::showUI(agent, engine::Value::table(), engine::Value(name), args);
        frames(3);
        advance(0.2);
        settleRequests(90);
    }
    // Presses a dialog's button and lets its pop-out and what follows run.
    void press(const char* button) {
        auto d = dialog();
        ASSERT_TRUE(d) << button;
        ASSERT_TRUE(d->press(button)) << button;
        advance(0.5);
        settleRequests(60);
    }
};

}  // namespace squadtest
