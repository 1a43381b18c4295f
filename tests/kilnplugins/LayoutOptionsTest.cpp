// Build options that size a layout's father, and the converter's record of
// the resolution it worked with.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Files.hpp"
#include "engine/ResourcePath.hpp"
#include "engine/Screen.hpp"
#include "engine/Stage.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/globals.hpp"
#include "support/EngineFixture.hpp"
#include "support/LayoutFixture.hpp"

namespace {

using namespace velmora;
namespace lf = testsupport::layoutfixture;
namespace conv = velmora::ccb_converter;

constexpr const char* kUri = "res://ui/sized.ccb";

// A document of two resolutions whose root fills its father and hangs from
// the father's top-right corner, so the root's node stands at x = father width.
lf::Document sizedDocument() {
    lf::Document d;
    d.resolutions = {{"phone", 960, 640}, {"wide", 1136, 768}};
    d.root.kind = "CCLayer";
    d.root.name = "screen";
    d.root.position = {0, 0, 2};
    d.root.size = {100, 100, 1};
    d.root.anchor = {1, 1};
    return d;
}

class LayoutOptions : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
        ASSERT_TRUE(lf::writeDocument(sizedDocument(), kUri));
        agent = eng().root()->newAgent();
    }
    // A father record holding only a node, as a caller passes it.
    gameui::FatherRecordPtr nodeOnly() {
        auto r = std::make_shared<gameui::FatherRecord>();
        r->node = stage->newNode();
        return r;
    }
    gameui::Built build(const gameui::FatherRecordPtr& father, const gameui::BuildOptions& options) {
        return gameui::newCCBWithData(agent, father, *gameui::loadFromCache(kUri), nullptr, nullptr, options);
    }
    engine::Stage2D::Ptr stage = engine::Stage2D::create();
    engine::Agent::Ptr agent;
};

TEST_F(LayoutOptions, FilterTypeMakesThatResolutionTheStageSize) {
    struct Case {
        std::optional<std::string> filterType;
        double width, height;
    };
    for (const Case& c : {Case{std::nullopt, 960, 640}, Case{"phone", 960, 640}, Case{"wide", 1136, 768}}) {
        auto father = nodeOnly();
        gameui::BuildOptions options;
        options.filterType = c.filterType;
        auto built = build(father, options);
        std::string label = c.filterType.value_or("none");
        EXPECT_EQ(father->width, c.width) << label;
        EXPECT_EQ(father->height, c.height) << label;
        EXPECT_DOUBLE_EQ(built.root->width, c.width) << label;
        EXPECT_EQ(built.root->getNodePosition(), std::make_pair(c.width, 0.0)) << label;
    }
    // The shared tree keeps the size it was converted with.
    EXPECT_EQ(gameui::loadFromCache(kUri)->stageWidth, 960);
}

TEST_F(LayoutOptions, FilterTypeTheDocumentLacksFailsTheBuild) {
    auto father = nodeOnly();
    gameui::BuildOptions options;
    options.filterType = "tablet";
    try {
        build(father, options);
        ADD_FAILURE() << "built with an unknown resolution";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("tablet"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(father->width.has_value());
    EXPECT_TRUE(father->node->children().empty());
}

// "auto" is the content size when the toolkit was loaded, not the app's cw
// and ch, nor the content size of a later moment.
TEST_F(LayoutOptions, AutoSizesAreTheContentSizeTheToolkitTook) {
    engine::screen::setContentSize({1024, 768}, engine::screen::ContentMode::Fit);
    gameui::load();
    engine::screen::setContentSize({800, 600}, engine::screen::ContentMode::Fit);
    globals().cw = 1280;
    globals().ch = 720;

    struct Case {
        bool autoWidth, autoHeight;
        std::optional<double> height;
        std::optional<double> recordWidth;  // what the caller's record already holds
        double wantWidth, wantHeight;
    };
    for (const Case& c :
         {Case{true, true, std::nullopt, std::nullopt, 1024, 768}, Case{true, false, 500, std::nullopt, 1024, 500},
          Case{false, true, std::nullopt, std::nullopt, 960, 768}, Case{true, true, std::nullopt, 300, 300, 768}}) {
        auto father = nodeOnly();
        father->width = c.recordWidth;
        gameui::BuildOptions options;
        options.autoWidth = c.autoWidth;
        options.autoHeight = c.autoHeight;
        options.height = c.height;
        auto built = build(father, options);
        EXPECT_EQ(father->width, c.wantWidth);
        EXPECT_EQ(father->height, c.wantHeight);
        EXPECT_DOUBLE_EQ(built.root->height, c.wantHeight);
    }
}

// The converter's filterType: the preference from the start of a conversion
// (the document's reading included), the resolution it chose afterwards.
TEST_F(LayoutOptions, ConverterFilterTypeDuringAndAfterAConversion) {
    bool watching = false;
    std::vector<std::optional<std::string>> whileReading;
    engine::setResourcePathHook([&](std::string_view uri) {
        if (watching && uri == kUri) whileReading.push_back(conv::filterType());
        return std::string(uri);
    });
    struct Case {
        std::optional<std::string> prefer, after;
    };
    for (const Case& c : {Case{std::nullopt, "phone"}, Case{"wide", "wide"}, Case{"tablet", "tablet"}}) {
        conv::convertCCBToKilnUI(kUri, {.filterType = "earlier"});
        whileReading.clear();
        watching = true;
        conv::convertCCBToKilnUI(kUri, {.filterType = c.prefer});
        watching = false;
        std::string label = c.prefer.value_or("none");
        ASSERT_EQ(whileReading.size(), 1u) << label;
        EXPECT_EQ(whileReading[0], c.prefer) << label;
        EXPECT_EQ(conv::filterType(), c.after) << label;
    }
}

}  // namespace
