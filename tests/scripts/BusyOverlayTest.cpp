#include <gtest/gtest.h>

#include "scripts/ui/alert.hpp"
#include "scripts/ui/createConfirm.hpp"
#include "scripts/ui/tipbox.hpp"
#include "support/EngineFixture.hpp"

namespace {

class BusyOverlayTest : public testsupport::EngineFixture {};

TEST_F(BusyOverlayTest, OneOverlayThatGoesWithItsAgent) {
    auto screen = eng().root()->newAgent();
    velmora::tipbox::tip(screen);
    EXPECT_TRUE(velmora::tipbox::shown());
    EXPECT_EQ(screen->children().size(), 1u);
    velmora::tipbox::tip(screen);
    EXPECT_EQ(screen->children().size(), 1u) << "never more than one";
    screen->remove();
    EXPECT_FALSE(velmora::tipbox::shown());
    velmora::tipbox::removetip();  // nothing to remove
    velmora::tipbox::tip();
    EXPECT_TRUE(velmora::tipbox::shown());
    velmora::tipbox::removetip();
    EXPECT_FALSE(velmora::tipbox::shown());
}

TEST_F(BusyOverlayTest, AlertStaysForEnterKeepAndLeave) {
    velmora::alert::msg("a");
    velmora::alert::msg("b", nullptr, 0.5, 1, 0.5);
    advance(1.9, 0.1);
    EXPECT_EQ(velmora::alert::showing(), (std::vector<std::string>{"a", "b"}));
    advance(0.2, 0.1);
    EXPECT_TRUE(velmora::alert::showing().empty());
}

TEST_F(BusyOverlayTest, ConfirmCloseCallsBackOnceAndHides) {
    int calls = 0;
    auto d = velmora::createConfirm::create(
        nullptr, [&] { ++calls; }, "确定退出？", 6);
    EXPECT_TRUE(d->isShown());
    EXPECT_EQ(d->kind(), 6);
    d->close();
    d->close();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d->isShown());
}

}  // namespace
