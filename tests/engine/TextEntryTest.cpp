/*
 * Tests text entry without a native input box: fields are opened, typed into by script and read
 * back. Open fields live in a shared list with one of them focused, and module-level typing and
 * key presses go to that one. Edits change a field's text at once, while a submitted result waits
 * for a later frame. Removing a field, or resetting the engine, closes it and notifies its
 * listeners.
 */
#include "engine/TextEntry.hpp"

#include <gtest/gtest.h>

#include "support/EngineFixture.hpp"

namespace {

namespace te = engine::textentry;
class TextEntryTest : public testsupport::EngineFixture {};

TEST_F(TextEntryTest, HeadlessFieldsKeepTheirInitialTextUntilRemoved) {
    auto f = te::open({"球队", "请输入球队名", 6, {10, 20, 210, 42}});
    EXPECT_TRUE(logContains("[text entry] \"球队\" (请输入球队名)"));
    EXPECT_EQ(f->text(), "球队");
    EXPECT_TRUE(te::active());
    ASSERT_EQ(te::fields().size(), 1u);
    int closed = 0;
    f->closed.add([&] { ++closed; });
    f->remove();
    // The second removal does nothing, so closed fires once however often a field is removed.
    f->remove();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(te::active());
    EXPECT_TRUE(te::fields().empty());
}

TEST_F(TextEntryTest, AScriptedUserTypesChineseAndTheResultArrivesOnALaterFrame) {
    // The responder plays the user and runs before open returns, which is why the text is already
    // complete on the next check. The result callback has not run by then; it needs a frame.
    te::setResponder([](const te::FieldPtr& f) {
        f->setComposition("zhong");
        f->type("中");
        f->type("文A");
        f->submit();
    });
    std::vector<std::string> results, changes;
    auto f = te::open({"", "", 0, {}}, [&](const std::string& t) { results.push_back(t); });
    EXPECT_EQ(f->text(), "中文A");
    EXPECT_EQ(f->composition(), "");  // committed text ends the composition
    EXPECT_TRUE(results.empty());
    frames(1);
    EXPECT_EQ(results, std::vector<std::string>{"中文A"});
    // Listening starts after the typing, so only the deletions are recorded. Each backspace takes
    // a whole character, three bytes for a Chinese one, and the fourth finds empty text and
    // reports no change.
    f->changed.add([&](const std::string& t) { changes.push_back(t); });
    f->backspace();
    f->backspace();
    f->backspace();
    f->backspace();  // nothing left
    EXPECT_EQ(changes, (std::vector<std::string>{"中文", "中", ""}));
}

// The limit counts characters, not bytes: with a limit of 2, nine bytes of three Chinese
// characters become six. A limit of 0 means none. Control characters and malformed bytes are
// dropped while the valid text around them stays.
TEST_F(TextEntryTest, TextStaysOneLineOfValidUtf8WithinTheLimit) {
    struct Case {
        std::string in;
        std::size_t max;
        std::string out;
    };
    for (const Case& c : std::vector<Case>{
             {"abc", 2, "ab"},
             {"中文字", 2, "中文"},
             {"a\nb\tc\r\x7f", 0, "abc"},
             {"\xff"
              "a\xfe",
              0, "a"},
             {"\xc0\xaf"
              "x",
              0, "x"},  // overlong slash
             {"\xed\xa0\x80"
              "y",
              0, "y"},                                        // a lone surrogate
             {std::string("中").substr(0, 2) + "z", 0, "z"},  // cut-short sequence
             {"😀b", 1, "😀"},
             {"", 3, ""},
         }) {
        EXPECT_EQ(te::sanitise(c.in, c.max), c.out) << c.in;
    }
    // The limit applies to the initial text as well as to typing, and setText goes through the
    // same removal of line breaks.
    auto f = te::open({"1234567", "", 5, {}});
    EXPECT_EQ(f->text(), "12345");
    f->type("6");
    EXPECT_EQ(f->text(), "12345");
    f->setText("a\nb");
    EXPECT_EQ(f->text(), "ab");
}

TEST_F(TextEntryTest, TypingGoesToTheFocusedFieldAndTapsMoveTheFocus) {
    auto account = te::open({"", "", 0, {100, 100, 200, 40}});
    auto password = te::open({"", "", 0, {100, 200, 200, 40}});
    // The field opened last has the focus, so this goes to the password without a tap.
    te::typeText("pw");
    EXPECT_EQ(password->text(), "pw");
    // The point is inside the account's rectangle, which spans 100 to 300 across and 100 to 140
    // down. The later tap at 50, 50 hits neither field, returns false and leaves the focus alone.
    EXPECT_TRUE(te::focusAt({150, 120}));
    te::typeText("me");
    te::pressKey(te::Key::Backspace);
    EXPECT_EQ(account->text(), "m");
    EXPECT_FALSE(te::focusAt({50, 50}));
    EXPECT_EQ(te::focused(), account);
    account->remove();
    EXPECT_EQ(te::focused(), password);  // back to the newest open field
    password->remove();
    EXPECT_EQ(te::focused(), nullptr);
    te::typeText("lost");  // nowhere to go: nothing happens
    te::pressKey(te::Key::Return);
}

TEST_F(TextEntryTest, ARemovedFieldTakesNoInputAndGivesNoResult) {
    int results = 0;
    auto f = te::open({"x", "", 0, {}}, [&](const std::string&) { ++results; });
    f->submit();
    f->remove();  // the result already asked for still arrives
    f->type("y");
    f->submit();
    te::pressKey(te::Key::Return);
    // Two frames give a wrongly queued second result time to show up; the count must still be 1.
    frames(2);
    EXPECT_EQ(results, 1);
    EXPECT_EQ(f->text(), "x");
}

TEST_F(TextEntryTest, AResetClosesEveryField) {
    int closed = 0;
    auto f = te::open({}, {});
    f->closed.add([&] { ++closed; });
    te::open({}, {})->closed.add([&] { ++closed; });
    // The reset must take the same closing path as remove, so both listeners run and a held
    // pointer reports the field as removed.
    engine::resetAll();
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(f->removed());
    EXPECT_FALSE(te::active());
}

}  // namespace
