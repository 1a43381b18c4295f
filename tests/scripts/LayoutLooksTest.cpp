// Every layout document the client ships, built as its screens build it:
// no picture that stands for a word (a title, label, tab, name or button) is
// one flat block of colour unless a text is laid over it, no text a document
// gives its frame runs past it, and every full-screen picture covers the
// screen at the content sizes boot gives. The word pictures that code names
// are held to the same rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Files.hpp"
#include "engine/Image.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/bestfit.hpp"
#include "kilnplugins/gameui/Button3State.hpp"
#include "kilnplugins/gameui/Image.hpp"
#include "kilnplugins/gameui/TextWidget.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/plist.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/global.hpp"
#include "support/EngineFixture.hpp"

namespace {

namespace fs = std::filesystem;
namespace gameui = velmora::gameui;

// Word pictures known to be flat blocks still: none. A picture that gets its
// word leaves this list; one that turns flat fails.
const std::set<std::string> kStillFlat = {};

// Every document under res/, as its URI.
std::vector<std::string> documents() {
    std::vector<std::string> out;
    fs::path res = testsupport::sourceDir() / "res";
    for (const auto& e : fs::recursive_directory_iterator(res))
        if (e.is_regular_file() && e.path().extension() == ".ccb")
            out.push_back("res://" + fs::relative(e.path(), res).generic_string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string base(const std::string& uri) {
    auto slash = uri.find_last_of('/');
    std::string name = slash == std::string::npos ? uri : uri.substr(slash + 1);
    return name.substr(0, name.rfind('.'));
}

std::vector<std::string> parts(const std::string& name) {
    std::vector<std::string> out;
    std::stringstream in(name);
    for (std::string p; std::getline(in, p, '_');) out.push_back(p);
    return out;
}

bool hasPart(const std::string& name, std::initializer_list<const char*> words) {
    for (const auto& p : parts(name))
        for (const char* w : words)
            if (p == w) return true;
    return false;
}

// A picture named for a word: a title, label, tab, name, caption or button.
bool standsForAWord(const std::string& name) {
    if (hasPart(name, {"bt", "button", "label", "title", "tab", "tabs", "name", "caption"})) return true;
    return name.find("title") != std::string::npos || name.find("label") != std::string::npos;
}

// Plain shapes by their role: masks, dims, lights, shades and clear hit
// areas; the name field the player types into; buttons that show a mark (a
// close cross, an add sign) in place of a word.
bool plainShape(const std::string& name) {
    for (const char* w : {"mask", "dim", "light", "shade", "clear", "field", "entername"})
        if (name.find(w) != std::string::npos) return true;
    return hasPart(name, {"close", "add"});
}

struct Placed {
    std::string member, uri;       // uri: the picture, or empty for a text's frame
    engine::Rect box;              // on the stage
    double frameW = 0, textW = 0;  // a text frame's width and its own text's, unscaled
};

// Where a widget's box lies on its stage.
engine::Rect boxOf(const gameui::UIBase& w) {
    double l = w.width * (-0.5 - w.anchorx), t = w.height * (-0.5 - w.anchory);
    engine::Rect out{1e18, 1e18, -1e18, -1e18};
    for (auto [x, y] : {std::pair{l, t}, {l + w.width, t}, {l, t + w.height}, {l + w.width, t + w.height}}) {
        auto p = w.node->localToStage({x, y});
        out = {std::min(out.left, p.x), std::min(out.top, p.y), std::max(out.right, p.x), std::max(out.bottom, p.y)};
    }
    return out;
}

void collect(const gameui::WidgetPtr& w, std::vector<Placed>& pictures, std::vector<Placed>& texts) {
    if (!w || !w->node) return;
    std::string name = w->name.value_or("");
    std::vector<std::optional<std::string>> looks;
    if (auto img = std::dynamic_pointer_cast<gameui::Image>(w)) looks.push_back(img->image);
    if (auto bt = std::dynamic_pointer_cast<gameui::Button3State>(w))
        looks.insert(looks.end(), {bt->normal, bt->selected, bt->disabled});
    for (const auto& look : looks)
        if (look && !look->empty()) pictures.push_back({name, w->toAbsUri(*look), boxOf(*w)});
    if (name.rfind("font_", 0) == 0 && w->width > 0 && w->height > 0) {
        Placed t{name, "", boxOf(*w), w->width};
        if (auto label = std::dynamic_pointer_cast<gameui::TextWidget>(w); label && label->text())
            t.textW = label->text()->getSize()[0];
        texts.push_back(t);
    }
    for (const auto& c : w->childs) collect(c, pictures, texts);
}

struct Document {
    std::string uri;
    std::vector<Placed> pictures, texts;
};

// Builds every document fitted to the current content size.
std::vector<Document> buildAll(const engine::Agent::Ptr& agent, std::vector<std::string>& failures) {
    std::vector<Document> out;
    for (const auto& uri : documents()) {
        try {
            auto built = gameui::newCCB(agent, gameui::Father(), uri);
            if (!built.root) continue;
            velmora::bestfit::bestFit(gameui::symbolNodes(built.symbols));
            Document d{uri, {}, {}};
            collect(built.root, d.pictures, d.texts);
            out.push_back(std::move(d));
            if (built.root->stage) built.root->stage->remove();
        } catch (const std::exception& e) {
            failures.push_back(uri + ": " + e.what());
        }
    }
    return out;
}

// At most two colours (a fill and its rim) filling at least half its box: a
// flat pill or block. A white veil (a pressed look's light) and a small mark
// on clear do not count.
bool flatBlock(const engine::Image& img) {
    long visible = 0;
    int maxAlpha = 0;
    std::vector<std::array<std::uint8_t, 3>> colours;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const auto* p = img.at(x, y);
            if (!p[3]) continue;
            std::array<std::uint8_t, 3> c{p[0], p[1], p[2]};
            if (std::find(colours.begin(), colours.end(), c) == colours.end()) {
                if (colours.size() == 2) return false;
                colours.push_back(c);
            }
            ++visible;
            maxAlpha = std::max<int>(maxAlpha, p[3]);
        }
    if (colours.empty() || visible * 2 < long(img.width) * img.height) return false;
    bool white = std::all_of(colours.begin(), colours.end(),
                             [](const auto& c) { return c[0] > 230 && c[1] > 230 && c[2] > 230; });
    return !(white && maxAlpha < 128);
}

// A picture at least the design size whose edge shows: it is meant to fill the screen.
bool fullScreen(const engine::Image& img) {
    if (img.width < 960 || img.height < 640) return false;
    for (int x = 0; x < img.width; ++x)
        if (img.at(x, 0)[3] || img.at(x, img.height - 1)[3]) return true;
    for (int y = 0; y < img.height; ++y)
        if (img.at(0, y)[3] || img.at(img.width - 1, y)[3]) return true;
    return false;
}

bool inside(const engine::Rect& inner, const engine::Rect& outer, double slack = 1) {
    return inner.left >= outer.left - slack && inner.top >= outer.top - slack && inner.right <= outer.right + slack &&
           inner.bottom <= outer.bottom + slack;
}

std::string relative(const std::string& uri) { return uri.rfind("res://", 0) == 0 ? uri.substr(6) : uri; }

class LayoutLooks : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        velmora::sysfonts::load();
        velmora::global::load();
        agent = eng().root()->newAgent();
    }
    // The picture at a URI, decoded once.
    const engine::Image* picture(const std::string& uri) {
        auto it = pictures.find(uri);
        if (it == pictures.end()) {
            auto bytes = engine::files::read(uri);
            it = pictures.emplace(uri, bytes ? engine::image::decode(*bytes) : std::nullopt).first;
        }
        return it->second ? &*it->second : nullptr;
    }
    engine::Agent::Ptr agent;
    std::map<std::string, std::optional<engine::Image>> pictures;
};

TEST_F(LayoutLooks, NoWordPictureIsAFlatBlockAndNoTextRunsPastItsFrame) {
    std::vector<std::string> failures;
    auto docs = buildAll(agent, failures);
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_GT(docs.size(), 100u);
    std::set<std::string> flat, loose;
    for (const auto& d : docs) {
        for (const auto& p : d.pictures) {
            std::string name = base(p.uri);
            if (!standsForAWord(name) || plainShape(name)) continue;
            const engine::Image* img = picture(p.uri);
            if (!img || !flatBlock(*img)) continue;
            // A bar a text is laid over stays plain.
            bool under = std::any_of(d.texts.begin(), d.texts.end(), [&](const Placed& t) {
                double cx = (t.box.left + t.box.right) / 2, cy = (t.box.top + t.box.bottom) / 2;
                return cx >= p.box.left && cx <= p.box.right && cy >= p.box.top && cy <= p.box.bottom;
            });
            if (!under) flat.insert(relative(p.uri));
        }
        // A text the document gives its frame runs no wider than the frame.
        for (const auto& t : d.texts)
            if (t.textW > t.frameW + 1) {
                std::ostringstream out;
                out << d.uri << ": " << t.member << " " << t.textW << " wide in " << t.frameW;
                loose.insert(out.str());
            }
    }
    std::set<std::string> fixed, fresh;
    std::set_difference(kStillFlat.begin(), kStillFlat.end(), flat.begin(), flat.end(),
                        std::inserter(fixed, fixed.end()));
    std::set_difference(flat.begin(), flat.end(), kStillFlat.begin(), kStillFlat.end(),
                        std::inserter(fresh, fresh.end()));
    EXPECT_TRUE(fresh.empty()) << "flat word pictures: " << ::testing::PrintToString(fresh);
    EXPECT_TRUE(fixed.empty()) << "no longer flat, so off the list: " << ::testing::PrintToString(fixed);
    EXPECT_TRUE(loose.empty()) << ::testing::PrintToString(loose);
}

// Word pictures that screens name from code rather than from a layout: a
// picture file, or every frame of a sheet.
struct CodeNamed {
    const char* uri;
    bool sheet;
};
constexpr CodeNamed kCodeNamedWords[] = {
    {"res://prelauncher/loading.png", false},         // boot's caption under the spinner
    {"res://res/icon/icon_countryname.plist", true},  // the countries' names on the stage maps
};

// The frame's rectangle of the sheet's texture, as a picture of its own.
engine::Image crop(const engine::Image& from, const velmora::plist::FrameRow& f) {
    int l = std::clamp(int(f.left), 0, from.width), t = std::clamp(int(f.top), 0, from.height);
    int r = std::clamp(int(f.right), l, from.width), b = std::clamp(int(f.bottom), t, from.height);
    engine::Image out(r - l, b - t);
    for (int y = 0; y < out.height; ++y) std::copy_n(from.at(l, t + y), std::size_t(out.width) * 4, out.at(0, y));
    return out;
}

TEST_F(LayoutLooks, NoWordPictureTheCodeNamesIsAFlatBlock) {
    std::set<std::string> flat, unread;
    int checked = 0;
    for (const auto& c : kCodeNamedWords) {
        if (!c.sheet) {
            const engine::Image* img = picture(c.uri);
            if (!img)
                unread.insert(c.uri);
            else if (++checked; flatBlock(*img))
                flat.insert(c.uri);
            continue;
        }
        auto sheet = velmora::plist::loadPlistSheet(c.uri, {}, 2);
        const engine::Image* texture = picture(sheet.texture);
        if (!texture || sheet.frameMap.empty()) {
            unread.insert(c.uri);
            continue;
        }
        for (const auto& [name, number] : sheet.frameMap) {
            ++checked;
            if (flatBlock(crop(*texture, sheet.frames[std::size_t(number - 1)])))
                flat.insert(std::string(c.uri) + " " + name);
        }
    }
    EXPECT_TRUE(unread.empty()) << ::testing::PrintToString(unread);
    EXPECT_TRUE(flat.empty()) << "flat word pictures: " << ::testing::PrintToString(flat);
    EXPECT_GT(checked, 10) << "the caption and the country names";
}

// The content sizes of a 3:2, a 16:9 (after boot's width rule), a 4:3 and the widest phone screens.
class WideLayouts : public LayoutLooks, public ::testing::WithParamInterface<std::pair<double, double>> {};

TEST_P(WideLayouts, EveryFullScreenPictureCoversTheScreen) {
    auto [cw, ch] = GetParam();
    engine::screen::setContentSize({cw, ch}, engine::screen::ContentMode::Fit);
    std::vector<std::string> failures;
    auto docs = buildAll(agent, failures);
    std::set<std::string> short_;
    for (const auto& d : docs)
        for (const auto& p : d.pictures) {
            const engine::Image* img = picture(p.uri);
            if (!img || !fullScreen(*img)) continue;
            if (!inside({0, 0, cw, ch}, p.box, 0)) {
                std::ostringstream out;
                out << d.uri << ": " << (p.member.empty() ? base(p.uri) : p.member) << " covers " << p.box.left << ","
                    << p.box.top << " to " << p.box.right << "," << p.box.bottom;
                short_.insert(out.str());
            }
        }
    EXPECT_TRUE(short_.empty()) << cw << "x" << ch << ": " << ::testing::PrintToString(short_);
}

INSTANTIATE_TEST_SUITE_P(ContentSizes, WideLayouts,
                         ::testing::Values(std::pair{960.0, 640.0}, std::pair{1136.0, 640.0}, std::pair{1024.0, 768.0},
                                           std::pair{1280.0, 720.0}, std::pair{2047.0, 1279.0},
                                           std::pair{1024.0, 473.0}));

}  // namespace
