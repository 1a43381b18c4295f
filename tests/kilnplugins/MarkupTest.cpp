/*
 * Checks how marked-up text reads once its markup is taken out, and that escaped text reads back
 * unchanged.
 */
#include "kilnplugins/markup.hpp"

#include <gtest/gtest.h>

namespace {

namespace markup = velmora::markup;

// A doubled bar reads as one bar, and a colour switch needs eight hex digits after "|c". Any other
// letter after a bar vanishes with it.
TEST(Markup, PlainTextIsTheTextAsItReads) {
    struct Case {
        const char* markup;
        const char* reads;
    } cases[] = {
        {"111||连接网络不成功，是否重试？", "111|连接网络不成功，是否重试？"},
        {"|cff10415d网络连接失败！", "网络连接失败！"},
        {"a|cff102030b|c112233c", "ab|c112233c"},  // a switch cut short stays
        {"a|cff102030b|cff112233c", "abc"},
        {"a|xb", "ab"},
        {"end|", "end"},
        {"|cZZ", "|cZZ"},  // no colour: the text it is
        {"|c中文中文中文中文", "|c中文中文中文中文"},
        {"line\nnext", "line\nnext"},
    };
    for (const auto& c : cases) EXPECT_EQ(markup::plainText(c.markup), c.reads) << c.markup;
    // The explicit length keeps the zero byte inside the string; plainText drops it.
    EXPECT_EQ(markup::plainText(std::string("a\0b", 3)), "ab");
}

TEST(Markup, AnEscapedTextReadsAsItself) {
    for (const char* text : {"a|b||c|", "|cff102030", "404 Not|Found", "无"})
        EXPECT_EQ(markup::plainText(markup::escape(text)), text) << text;
}

}  // namespace
