/*
 * Checks that raise and fail both throw ScriptError, but that just raise opens a dialog, and then
 * only after setRaiseDialog(true). A separate test covers the Error value, which is empty, a
 * number or a text.
 */
#include <gtest/gtest.h>

#include "engine/NativeDialog.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "support/EngineFixture.hpp"

namespace {

class KilnErrorTest : public testsupport::EngineFixture {};

TEST_F(KilnErrorTest, RaiseShowsTheErrorDialogOnlyWhenSwitchedOn) {
    EXPECT_THROW(velmora::raise("quiet"), velmora::ScriptError);
    EXPECT_TRUE(engine::dialogs::history().empty());

    velmora::setRaiseDialog(true);
    try {
        velmora::raise("网络错误");
        FAIL();
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(), "网络错误");
    }
    ASSERT_EQ(engine::dialogs::history().size(), 1u);
    const auto& shown = engine::dialogs::history()[0];
    EXPECT_EQ(shown.title, "出现错误");
    EXPECT_EQ(shown.message, "网络错误");
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"确定"}));

    EXPECT_THROW(velmora::fail("assertion"), velmora::ScriptError);  // assertions show no dialog
    // The count is still 1 from the raise above, so fail added no dialog even with the switch on.
    EXPECT_EQ(engine::dialogs::history().size(), 1u);
}

TEST(KilnError, ErrorHoldsNothingANumberOrAText) {
    velmora::Error none, code(1003), text("bad");
    EXPECT_FALSE(none);
    EXPECT_TRUE(code);
    EXPECT_TRUE(code.isNumber());
    EXPECT_EQ(code.text(), "1003");
    EXPECT_EQ(text.text(), "bad");
    EXPECT_EQ(none.text(), "");
    // nop converts to a callback with any of these argument types, so callers can pass it where no
    // reaction is wanted.
    std::function<void(const velmora::Error&, int)> cb = velmora::nop;
    cb(text, 1);
}

}  // namespace
