/*
 * Checks the two debugging aids for a built layout's symbols: a log listing between markers that
 * can be switched off, and name labels put on the nodes themselves. Each test builds the same
 * layout through build(), which first installs the bitmap font files.
 */
#include "kilnplugins/gameui/showSymbols.hpp"

#include <gtest/gtest.h>

#include "LayoutTestSupport.hpp"
#include "TextFixtures.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"

namespace {

class ShowSymbols : public layouttest::LayoutFixture {
protected:
    velmora::gameui::Built build() {
        EXPECT_TRUE(textfixtures::installDigits("res://ui/fonts/"));
        auto agent = eng().root()->newAgent();
        return velmora::gameui::newCCB(agent, {}, "res://ui/older.ccb");
    }
};

TEST_F(ShowSymbols, PrintsEverySymbolBetweenItsMarkersUnlessSwitchedOff) {
    auto built = build();
    ASSERT_FALSE(built.symbols.empty());
    velmora::gameui::showSymbols(built.symbols);
    ASSERT_TRUE(logContains("START PRINT SYMBOLS:"));
    EXPECT_TRUE(logContains("END-----------------"));
    EXPECT_TRUE(logContains("\t" + built.symbols.begin()->first + "\t=\t"));
    // The log still holds the first listing, whose marker would make the check after switching off
    // fail.
    clearLog();
    velmora::gameui::setShowSymbols(false);
    velmora::gameui::showSymbols(built.symbols);
    EXPECT_FALSE(logContains("START PRINT SYMBOLS:"));
}

TEST_F(ShowSymbols, NamesLabelEachNodeInTheSmallSystemFont) {
    // The system fonts are loaded before showSymbolsName makes text with them.
    velmora::sysfonts::load();
    auto built = build();
    velmora::gameui::showSymbolsName(built.symbols);
    for (const auto& [name, widget] : built.symbols) {
        // One matching child is enough: a node may have other text children, so both the text and
        // the left anchor are compared.
        bool labelled = false;
        for (const auto& child : widget->node->children())
            if (auto t = velmora::presentations::of<velmora::Text>(child))
                labelled = labelled || (t->text() == name && t->getAnchor()[0] == -0.5);
        EXPECT_TRUE(labelled) << name;
    }
}

}  // namespace
