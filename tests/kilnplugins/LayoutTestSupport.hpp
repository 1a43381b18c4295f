#pragma once
// Shared set-up of the layout tests: a temporary "res://" holding the
// documents, pictures and sheets of tests/fixtures/layouts/allkinds.json.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TextFixtures.hpp"
#include "engine/Files.hpp"
#include "engine/Font.hpp"
#include "engine/Json.hpp"
#include "kilnplugins/gameui/layoutData.hpp"
#include "support/EngineFixture.hpp"
#include "support/LayoutFixture.hpp"

namespace layouttest {

inline std::string readSource(const std::string& relative) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LayoutFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
        description_ = engine::json::parse(readSource("tests/fixtures/layouts/allkinds.json"));
        ASSERT_EQ(testsupport::layoutfixture::writeFromJson(description_), "");
    }

    // The description of document `uri` in the fixture file.
    testsupport::layoutfixture::Document described(const std::string& uri) const {
        engine::Value docs = description_.get("documents");
        for (std::size_t i = 1; i <= docs.length(); ++i) {
            engine::Value d = docs.get(engine::Value(static_cast<long long>(i)));
            if (d.get("uri").asString() == uri) return testsupport::layoutfixture::documentFromJson(d);
        }
        ADD_FAILURE() << "no document " << uri;
        return {};
    }

    // The fonts the every-kind document names: the system's TrueType font
    // beside it and the bitmap digits under "fonts/".
    void installAllKindsFonts() {
        auto font = engine::fonts::systemFontPath();
        ASSERT_FALSE(font.empty()) << "tools/setup installs fonts-wqy-microhei";
        std::filesystem::copy_file(font, dataDir() / "pkg" / "ui" / "wqy-microhei.ttc");
        ASSERT_TRUE(textfixtures::installDigits("res://ui/fonts/"));
    }

    // Its header's TrueType label given a size, so that the whole document
    // builds (the editor left it at 0).
    void sizeHeaderLabel() {
        auto header = described("ui/header.ccb");
        for (auto& [key, value] : header.root.children.at(0).props)
            if (key == "fontSize") value = engine::Value::list({18, 0});
        ASSERT_TRUE(testsupport::layoutfixture::writeDocument(header, "res://ui/header.ccb"));
    }

    engine::Value description_;
};

// The first node of that member name, depth first.
inline const velmora::layout::Node* find(const velmora::layout::Node& n, const std::string& name) {
    if (n.name == name) return &n;
    for (const auto& c : n.childs)
        if (auto f = find(c, name)) return f;
    return nullptr;
}

inline const velmora::layout::Node& at(const velmora::layout::Tree& t, const std::string& name) {
    auto n = find(t.root, name);
    if (!n) throw std::runtime_error("no member " + name);
    return *n;
}

}  // namespace layouttest
