// The card draw, the footballer detail, an album page, the friends list, a
// friend's team and the mailbox as the player sees them, on both backends.

#include <gtest/gtest.h>

#include "BackendScreenRender.hpp"
#include "CardSocialFixture.hpp"
#include "kilnplugins/display_ex.hpp"
#include "options.hpp"
#include "scripts/ui/books.hpp"
#include "scripts/ui/friends.hpp"
#include "scripts/ui/friendsInfo.hpp"
#include "scripts/ui/mail.hpp"
#include "scripts/ui/roledetail.hpp"
#include "scripts/uiManager.hpp"
#include "support/BackendRenderFixture.hpp"
#include "support/GoldenImage.hpp"

namespace {

using engine::Value;

using testsupport::Backend;

// The screens against the scripted server, drawn by either backend.
class CardSocialRender : public testsupport::BackendScreenRender<cardsocial::CardSocialTest> {
protected:
    // Lets frames, clock time and server replies pass in turn. The last 1.5 comes after the
    // replies, so what they bring has time to settle before the picture is compared.
    void show(const char* name, engine::Values args = {}) {
        velmora::uiManager::showUI(agent, Value::table(), Value(name), args);
        frames(3);
        advance(0.8);
        settleRequests(60);
        advance(1.5);
    }
};

TEST_P(CardSocialRender, TheCardDrawWithItsTilesAndACountdown) {
    // 1000000 - 43200 + 3600 + 1 gives 960401, so the clock stands 39599 behind the fixture's. It
    // is set before the screen opens, so the first countdown drawn already uses it.
    velmora::uiDealcenter::setDeviceClock([] { return cardsocial::kNow - 43200 + 3600 + 1; });
    show("dealcenter");
    expectGolden("card_draw");
}

TEST_P(CardSocialRender, TheFootballerDetailWithItsBars) {
    auto record = clubtest::json(R"({"id": 5120002, "uuid": 7101, "intsylv": 3})");
    velmora::cards::insertMyCard(record);
    show("roledetail", {record});
    expectGolden("footballer_detail");
}

TEST_P(CardSocialRender, AnAlbumPageWithCurtainsAndANewCard) {
    // Both lists are filled before the page opens. 5120002 stands in both and the other two only
    // in havedCards, which puts one new card beside two already seen.
    Value cards = velmora::options::cards();
    cards.set("havedCards", clubtest::json("[6120002, 5120002, 4120002]"));
    cards.set("newCards", clubtest::json("[5120002]"));
    show("books");
    frames(60);
    expectGolden("album_page");
}

TEST_P(CardSocialRender, TheFriendsListAndAFriendsTeam) {
    show("friends");
    // The plain list is compared before the panel opens, because the second picture is taken of
    // the same screen afterwards.
    expectGolden("friends_list");
    auto s = velmora::uiFriends::current();
    ASSERT_TRUE(s);
    s->openPanel(s->rows.at(1)->data);
    settleRequests(30);
    advance(1.5);
    expectGolden("friend_team");
}

TEST_P(CardSocialRender, TheMailboxWithAMailOpen) {
    show("mail");
    auto s = velmora::uiMail::current();
    ASSERT_TRUE(s);
    s->openMail(s->rows.at(12)->data);
    advance(0.7);
    settleRequests(40);
    advance(1);
    expectGolden("mailbox");
}

// Each test above runs once per backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, CardSocialRender, ::testing::Values(Backend::GL, Backend::Software),
                         testsupport::BackendRenderFixture::backendName);

}  // namespace
