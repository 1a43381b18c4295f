/*
 * Exercises the chain that turns a requested resource path into an ordered list of candidates,
 * each with a scale. Each filter receives the list left by the one before it; mainFilter then
 * picks the first candidate whose file exists. Once installed, the chain also serves
 * engine::resolveResourcePath, so some tests go through the engine and others call the module
 * directly.
 */
#include "kilnplugins/resourceFilter.hpp"

#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "engine/ResourcePath.hpp"
#include "engine/Screen.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace rf = velmora::resourceFilter;
using rf::Candidate;
using rf::Candidates;

class ResourceFilter : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
        rf::install();
    }
    static void put(const std::string& uri) { ASSERT_TRUE(engine::files::write(uri, uri)); }
};

TEST_F(ResourceFilter, MarkedPathsPassUnchanged) {
    rf::addFilter(rf::downloadedFilesFilter());
    // Without the @ mark this file would win, because the downloaded-files filter puts the cache
    // first. The mark also skips the existence check, as the missing path below shows.
    put("data://cache/a.png");
    auto r = rf::mainFilter("@res://a.png");
    EXPECT_EQ(r.path, "res://a.png");
    EXPECT_FALSE(r.scale.has_value());
    EXPECT_EQ(engine::resolveResourcePath("@data://options.dat"), "data://options.dat");
    EXPECT_EQ(engine::resolveResourcePath("@data://missing/x"), "data://missing/x");
}

TEST_F(ResourceFilter, DownloadedFileShadowsThePackagedOne) {
    rf::setContentScaleSuffixFilter({});
    rf::addFilter(rf::downloadedFilesFilter());
    put("res://ui/a.png");
    put("res://ui/b.png");
    put("data://cache/ui/a.png");
    EXPECT_EQ(engine::resolveResourcePath("res://ui/a.png"), "data://cache/ui/a.png");
    EXPECT_EQ(engine::resolveResourcePath("ui/a.png"), "data://cache/ui/a.png");
    EXPECT_EQ(engine::resolveResourcePath("res://ui/b.png"), "res://ui/b.png");
    auto r = rf::mainFilter("res://ui/b.png");
    EXPECT_EQ(r.scale, 1.0);
    // Nothing found: the requested path, without a scale.
    auto none = rf::mainFilter("res://ui/none.png");
    EXPECT_EQ(none.path, "res://ui/none.png");
    EXPECT_FALSE(none.scale.has_value());
    // Another root keeps its own root.
    EXPECT_EQ(rf::filter("data://x.png"), (Candidates{{"data://x.png", 1}, {"data://x.png", 1}}));
    // The ".." is resolved before the cache path is formed, giving cache/b.png.
    EXPECT_EQ(rf::filter("res://a/../b.png").front().path, "data://cache/b.png");
}

TEST_F(ResourceFilter, ScaleSuffixOrderFollowsTheContentScale) {
    rf::setContentScaleSuffixFilter({{"@2x", 2}});
    engine::screen::setContentScale(2);
    EXPECT_EQ(rf::filter("res://a.png"), (Candidates{{"res://a@2x.png", 2}, {"res://a.png", 1}}));
    EXPECT_EQ(rf::filter("res://noext"), (Candidates{{"res://noext@2x", 2}, {"res://noext", 1}}));
    // The same filter now answers in the other order, so the content scale is read at each call
    // and not when the filter is set.
    engine::screen::setContentScale(1);
    EXPECT_EQ(rf::filter("res://a.png"), (Candidates{{"res://a.png", 1}, {"res://a@2x.png", 2}}));
    // Only the second candidate exists, so it is chosen and brings its own scale of 2.
    put("res://a@2x.png");
    auto r = rf::mainFilter("res://a.png");
    EXPECT_EQ(r.path, "res://a@2x.png");
    EXPECT_EQ(r.scale, 2.0);

    // A second call replaces the first filter in its place.
    auto mark = rf::addFilter(rf::makeFilter([](Candidates c) { return c; }));
    rf::setContentScaleSuffixFilter({});
    ASSERT_EQ(rf::filters().size(), 2u);
    EXPECT_EQ(rf::filters()[1], mark);
    EXPECT_EQ(rf::filter("res://a.png"), (Candidates{{"res://a.png", 1}}));
    rf::removeScaleFilter();
    EXPECT_EQ(rf::filters().size(), 1u);
}

TEST_F(ResourceFilter, LocaleFilterAndChainOperations) {
    engine::files::setLocale("zh_CN");
    rf::setLocaleSubdirFilter();
    EXPECT_EQ(rf::filter("res://ui/a.png"), (Candidates{{"res://ui/zh_CN/a.png", 1}, {"res://ui/a.png", 1}}));
    engine::files::setLocale("en");
    EXPECT_EQ(rf::filter("a.png").front().path, "en/a.png");
    rf::setLocaleSubdirFilter();
    EXPECT_EQ(rf::filters().size(), 1u);
    rf::removeLocaleFilter();
    EXPECT_TRUE(rf::filters().empty());

    auto twice = rf::makeFilter([](Candidates c) {
        c.push_back({c.front().path + ".2", 2});
        return c;
    });
    auto other = rf::makeFilter([](Candidates c) { return c; });
    // The new filter comes first and the one to be replaced second. A null new filter, used below,
    // just removes the old one, and doing that again changes nothing.
    EXPECT_EQ(rf::replaceFilter(twice, other), twice);  // old not in the chain: appended
    EXPECT_EQ(rf::filters().size(), 1u);
    rf::replaceFilter(other, twice);
    EXPECT_EQ(rf::filters()[0], other);
    rf::replaceFilter(nullptr, other);
    EXPECT_TRUE(rf::filters().empty());
    rf::replaceFilter(nullptr, other);
    EXPECT_TRUE(rf::filters().empty());
    rf::addFilter(twice);
    rf::removeFilter(twice);
    rf::removeFilter(twice);
    EXPECT_TRUE(rf::filters().empty());
}

}  // namespace
