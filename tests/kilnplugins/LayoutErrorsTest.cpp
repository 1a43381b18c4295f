// Bad layout documents: a clear error, nothing cached, never a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "BplistBuilder.hpp"
#include "Cycles.hpp"
#include "LayoutTestSupport.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/plist.hpp"

namespace {

using engine::Value;
namespace conv = velmora::ccb_converter;
namespace lf = testsupport::layoutfixture;

class LayoutErrors : public layouttest::LayoutFixture {};

// A document with one child member, as a parsed value carrying its path.
Value docWith(const lf::Member& child, int version = 5) {
    // Builds the smallest valid document around one child, which the cases then damage in a single
    // place. The root kind follows the version, and error texts call the child "root.1".
    lf::Document d;
    d.fileVersion = version;
    d.root.kind = version >= 4 ? "CCLayer" : "CCNode";
    d.root.children.push_back(child);
    Value v = lf::toValue(d);
    // A document handed over as a value has no uri of its own, so it must carry this field; its
    // text is what errors quote after "Layout".
    v.set("filepath", "ui/t.ccb");
    return v;
}

// Lists count from 1. The returned Value refers to the same table as the document, so a change
// made through it shows up in doc.
Value firstChild(const Value& doc) { return doc.get("nodeGraph").get("children").get(Value(1)); }

// Replaces the value of property `name` of a version-4 node (nil drops the record).
void setProp(const Value& node, const std::string& name, Value v) {
    // Properties of this format are a list of {name, value} records, so a replacement means
    // building a new list. The other records keep their order, any with the given name are
    // dropped, and the new one goes to the end. Older documents key their properties by name and
    // are changed with a plain set() instead.
    Value props = node.get("properties"), kept = Value::table();
    for (std::size_t i = 1; i <= props.length(); ++i) {
        Value rec = props.get(Value(static_cast<long long>(i)));
        if (rec.get("name").asString() != name) kept.push(rec);
    }
    if (!v.isNil()) {
        Value rec = Value::table();
        rec.set("name", name);
        rec.set("value", v);
        kept.push(rec);
    }
    node.set("properties", kept);
}

// The name is fixed to "m" because these tests find the node by position, not by name.
lf::Member member(const std::string& kind, std::vector<std::pair<std::string, lf::Frame>> frames = {},
                  std::vector<std::pair<std::string, Value>> props = {}) {
    lf::Member m;
    m.kind = kind;
    m.name = "m";
    m.frames = std::move(frames);
    m.props = std::move(props);
    return m;
}

// Turns the outcome into text, with "(converted)" for success. Only std::runtime_error is caught,
// so an exception of another family, such as std::out_of_range, escapes and fails the test.
std::string errorOf(const Value& doc) {
    try {
        conv::convertCCBToKilnUI(doc);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(converted)";
}

TEST_F(LayoutErrors, MalformedDocumentsNameTheFault) {
    // With no sheet in the first place, the frame stands for an image file by itself.
    const lf::Frame file{"", "a.png"};
    struct Case {
        const char* what;
        // A function and not a finished value, so a document is built when its row runs and no two
        // rows share tables.
        std::function<Value()> doc;
        // Matched as a part of the message. Some rows spell out the document and node prefix, the
        // others check just the part that differs.
        std::string error;
    };
    std::vector<Case> cases = {
        {"position not a list",
         [&] {
             Value d = docWith(member("CCNode"));
             setProp(firstChild(d), "position", "abc");
             return d;
         },
         "Layout ui/t.ccb, node root.1: (CCNode) property \"position\" must be a list of 2 numbers"},
        {"visible not a flag",
         [&] {
             Value d = docWith(member("CCNode"));
             // The number 1 does not pass for true.
             setProp(firstChild(d), "visible", 1);
             return d;
         },
         "property \"visible\" must be true or false"},
        {"size with a text",
         [&] {
             Value d = docWith(member("CCNode"));
             // The text sits second, inside the two places that must hold numbers.
             setProp(firstChild(d), "contentSize", Value::list({1, "a", 0}));
             return d;
         },
         "property \"contentSize\" must be a list of 2 numbers"},
        {"sprite without a frame", [&] { return docWith(member("CCSprite")); }, "property \"displayFrame\" is missing"},
        {"animation frame without an action",
         [&] {
             // A sheet is named, so this gets past the check of the next row and fails on the
             // frame, which belongs to no action.
             return docWith(member("CCAnimation", {{"displayFrame", {"fire.plist", "spark.png"}}}));
         },
         "names no action of fire.plist"},
        {"animation on an image file",
         [&] {
             return docWith(member("CCAnimation", {{"displayFrame", file}}));
         },
         "must name a sprite sheet"},
        {"nine-slice without an inset",
         [&] {
             // insetLeft is present, so the report moves on to insetTop, the first inset that is
             // missing.
             return docWith(member("CCScale9Sprite", {{"spriteFrame", file}}, {{"insetLeft", 1}}));
         },
         "property \"insetTop\" is missing"},
        {"particle colour of the wrong shape",
         [&] {
             // Two entries is the right count, but each must itself be a list of four numbers.
             return docWith(member("CCParticleSystem", {}, {{"startColor", Value::list({1, 2})}}));
         },
         "property \"startColor\" must be two lists of four numbers"},
        {"nested document without a path", [&] { return docWith(member("CCBFile")); }, "CCBFile Need URI."},
        {"nested document with an empty path",
         [&] {
             // An empty path gets the same answer as an absent one.
             return docWith(member("CCBFile", {}, {{"ccbFile", ""}}));
         },
         "CCBFile Need URI."},
        {"class not a text",
         [&] {
             Value d = docWith(member("CCNode"));
             firstChild(d).set("baseClass", 3);
             return d;
         },
         "node root.1: a node must have a text \"baseClass\""},
        {"children not a list",
         [&] {
             Value d = docWith(member("CCNode"));
             firstChild(d).set("children", "x");
             return d;
         },
         "\"children\" must be a list"},
        {"property record without a name",
         [&] {
             Value d = docWith(member("CCNode"));
             // Setting a field to nil removes it. The record itself stays in the list and is named
             // by its position, counted from 1.
             firstChild(d).get("properties").get(Value(1)).set("name", Value());
             return d;
         },
         "property record 1 has no name"},
        {"version as a text",
         [&] {
             Value d = docWith(member("CCNode"));
             // The text "5" is not read as a number. This fault belongs to the document, so the
             // message names no node.
             d.set("fileVersion", "5");
             return d;
         },
         "Layout ui/t.ccb: \"fileVersion\" must be a number"},
        {"no node graph",
         [&] {
             Value d = docWith(member("CCNode"));
             d.set("nodeGraph", Value());
             return d;
         },
         "node root: a node must be a dictionary, not nil"},
        {"parsed document without its path",
         [&] {
             Value d = docWith(member("CCNode"));
             // The message cannot quote a path here, since the path is the very thing that is
             // missing.
             d.set("filepath", Value());
             return d;
         },
         "ccb table must take a property: \"filepath\""},
        {"older node without an anchor",
         [&] {
             Value d = docWith(member("CCNode"), 3);
             // In an older document the properties are keyed by name, so the entry is removed
             // directly and not with setProp.
             firstChild(d).get("properties").set("anchorPoint", Value());
             return d;
         },
         "(CCNode) property \"anchorPoint\" is missing"},
        {"older sprite without blending",
         [&] {
             return docWith(member("CCSprite", {{"spriteFile", file}}), 3);
         },
         "property \"blendFunc\" is missing"},
        {"older colour without opacity",
         [&] {
             // A colour needs its opacity beside it, because the two are combined into one
             // four-part color.
             return docWith(member("CCLabelBMFont", {}, {{"color", Value::list({1, 2, 3})}}), 3);
         },
         "property \"opacity\" is missing beside \"color\""},
        {"older colour layer without opacity", [&] { return docWith(member("CCLayerColor"), 3); },
         "property \"opacity\" is missing"},
    };
    for (const auto& c : cases) {
        std::string got = errorOf(c.doc());
        // "(converted)" contains none of the expected texts, so a document that is wrongly
        // accepted fails here as well, and the output shows it.
        EXPECT_NE(got.find(c.error), std::string::npos) << c.what << ": " << got;
    }
}

TEST_F(LayoutErrors, NamedErrorsAreRaisedWithTheirExactText) {
    Value d = docWith(member("CCBFile"));
    // EXPECT_THROW checks the type and the inner catch checks the text. The rethrow is needed, as
    // otherwise the macro would see no exception and fail.
    EXPECT_THROW(
        {
            try {
                conv::convertCCBToKilnUI(d);
            } catch (const velmora::ScriptError& e) {
                EXPECT_STREQ(e.what(), "CCBFile Need URI.");
                throw;
            }
        },
        velmora::ScriptError);
    try {
        conv::convertCCBToKilnUI("ui/none.ccb");
        ADD_FAILURE() << "a missing document converted";
    } catch (const velmora::plist::PlistError& e) {
        EXPECT_STREQ(e.what(), "Cannot open uri res://ui/none.ccb");
    }
}

TEST_F(LayoutErrors, FailedConversionCachesNothingAndAddsNoResources) {
    Value bad = docWith(member("CCSprite", {{"displayFrame", {"", "a.png"}}}));
    // The picture is valid and only the rotation is wrong, so this is a node with a resource to
    // report that still fails as a whole.
    setProp(firstChild(bad), "rotation", "ninety");
    ASSERT_TRUE(engine::files::write("res://ui/t.ccb", lf::xmlPlist(bad)));
    velmora::layout::ResList res;
    EXPECT_THROW(velmora::gameui::loadCCBFile("res://ui/t.ccb", &res), velmora::LayoutError);
    EXPECT_TRUE(res.res.empty());
    // The second call must fail too; an entry left behind by the first load would be returned
    // here.
    EXPECT_THROW(velmora::gameui::loadFromCache("res://ui/t.ccb"), velmora::LayoutError);

    setProp(firstChild(bad), "rotation", 90);
    ASSERT_TRUE(engine::files::write("res://ui/t.ccb", lf::xmlPlist(bad)));
    // The uri is the same and the file now correct, so success shows that the earlier failures
    // were not remembered.
    auto tree = velmora::gameui::loadFromCache("res://ui/t.ccb");
    EXPECT_EQ(tree->root.childs.at(0).data.image, "a.png");
}

// A chain of n nodes; with `twice` every node lists its child two times.
Value chain(int n, bool twice) {
    // Built from the leaf upward, so the first round makes the node without children. With `twice`
    // the same table is listed two times: n = 3 makes 3 tables but 1 + 2 + 4 = 7 visits, in
    // general 2^n - 1. n must be at least 1, or nodeGraph stays nil.
    Value below;
    for (int i = 0; i < n; ++i) {
        Value node = Value::table();
        node.set("baseClass", "CCNode");
        Value kids = Value::table();
        if (!below.isNil()) {
            kids.push(below);
            if (twice) kids.push(below);
        }
        node.set("children", kids);
        below = node;
    }
    Value doc = Value::table();
    doc.set("fileVersion", 5);
    doc.set("filepath", "deep.ccb");
    doc.set("nodeGraph", below);
    return doc;
}

TEST_F(LayoutErrors, CyclesSharedSubtreesAndDepthAreRefused) {
    Value cyclic = docWith(member("CCNode"));
    // The root becomes a child of its own first child, so the walk meets it again at root.1.1.
    firstChild(cyclic).get("children").push(cyclic.get("nodeGraph"));
    EXPECT_NE(errorOf(cyclic).find("node root.1.1: a node contains itself"), std::string::npos) << errorOf(cyclic);
    // The tables still refer to each other after the error and have to be taken apart by hand.
    testsupport::breakCycles({cyclic});

    // Shared without a cycle is fine while it stays small.
    EXPECT_EQ(errorOf(chain(10, true)), "(converted)");
    // Ten levels make 1023 visits and pass. Forty make about 1.1e12 from only 40 tables, so the
    // limit has to count visits, not distinct tables; the depth of 40 alone would be allowed.
    EXPECT_NE(errorOf(chain(40, true)).find("more than 100000 nodes"), std::string::npos);
    // The root counts as the first level: 200 nodes in a row are accepted and one more is refused.
    EXPECT_EQ(errorOf(chain(200, false)), "(converted)");
    EXPECT_NE(errorOf(chain(201, false)).find("nodes nested more than 200 deep"), std::string::npos);
}

TEST_F(LayoutErrors, CyclicBinaryDocumentFromAFile) {
    // {fileVersion: 5, nodeGraph: {baseClass: "CCNode", children: [<that node>]}}
    testsupport::BplistBuilder b;
    // The two dictionaries get empty placeholders first, because the children list needs the index
    // of a node whose own content needs the index of that list. Both are filled in below.
    int top = b.next();
    b.raw("");
    int node = b.next();
    b.raw("");
    int kids = b.array({node});
    int kVersion = b.str("fileVersion"), five = b.integer(5, 0), kGraph = b.str("nodeGraph");
    int kClass = b.str("baseClass"), cls = b.str("CCNode"), kChildren = b.str("children");
    // A dictionary of a binary plist holds its key references first and then its values in the
    // same order. Each reference is one byte here, which is enough for this handful of objects.
    b.replace(top, testsupport::BplistBuilder::marker(13, 2) +
                       std::string{char(kVersion), char(kGraph), char(five), char(node)});
    b.replace(node, testsupport::BplistBuilder::marker(13, 2) +
                        std::string{char(kClass), char(kChildren), char(cls), char(kids)});
    ASSERT_TRUE(engine::files::write("res://ui/cyclic.ccb", b.build()));
    try {
        conv::convertCCBToKilnUI("ui/cyclic.ccb");
        ADD_FAILURE() << "a cyclic document converted";
    } catch (const velmora::LayoutError& e) {
        // The node lists itself directly, so the loop shows one level sooner than in the test
        // above, at root.1.
        EXPECT_EQ(std::string(e.what()), "Layout res://ui/cyclic.ccb, node root.1: a node contains itself");
    }
    // The leak checker of the sanitizer build sees it if the cycle outlived the error.
}

// Converts whatever a mutated text parses into; only errors may come out.
void convertAnything(std::string_view text) {
    // Declared outside the try so that cycles can still be broken after an exception. If parsing
    // fails, it stays nil.
    Value doc;
    try {
        doc = velmora::plist::parse(text);
        // A mutated text may parse into something other than a dictionary, which cannot take a
        // field and is passed on as it is.
        if (doc.isTable()) doc.set("filepath", "mutated.ccb");
        conv::convertCCBToKilnUI(doc);
    } catch (const std::runtime_error&) {
    }
    testsupport::breakCycles({doc});
}

TEST_F(LayoutErrors, MutatedFixturesNeverCrash) {
    // A fixed seed repeats the same mutations on every run with the same standard library.
    std::mt19937 rng(20261227);
    // Gives 0 to n - 1. n must not be 0, since n - 1 would wrap to the largest value; that is why
    // the loop below stops once the text is empty.
    auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    for (const char* uri : {"res://ui/allkinds.ccb", "res://ui/allkinds_bin.ccb", "res://ui/older.ccb"}) {
        const std::string original = *engine::files::read(uri);
        for (int round = 0; round < 150; ++round) {
            std::string t = original;
            // One to four changes, with the number drawn once at the start of the loop.
            for (int k = 0, n = 1 + static_cast<int>(pick(4)); k < n && !t.empty(); ++k) {
                std::size_t at = pick(t.size());
                switch (pick(4)) {
                    case 0: t[at] = static_cast<char>(pick(256)); break;
                    // Removes up to 63 bytes; a count that runs past the end is cut off there.
                    case 1: t.erase(at, pick(64)); break;
                    case 2: t.insert(at, t.substr(pick(t.size()), pick(64))); break;
                    // Cuts the text at a random place, down to nothing when at is 0.
                    default: t.resize(at); break;
                }
            }
            convertAnything(t);
            clearLog();
        }
    }
}

// Replaces values deep in a parsed document with values of the wrong shape,
// including its own tables (shared subtrees and cycles).
TEST_F(LayoutErrors, WrongValuesAnywhereNeverCrash) {
    std::mt19937 rng(7);
    int converted = 0, refused = 0;
    auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    for (const char* uri : {"res://ui/allkinds.ccb", "res://ui/older.ccb"}) {
        const std::string text = *engine::files::read(uri);
        for (int round = 0; round < 200; ++round) {
            // Parsed again for each round, because the changes are made inside its tables.
            Value doc = velmora::plist::parse(text);
            std::vector<Value> tables;
            std::vector<Value> todo{doc};
            // Collects the tables with a list of work in place of recursion. No visited set is
            // needed, as a tree fresh from XML has no shared tables or loops; the walk must
            // therefore come before the replacements.
            while (!todo.empty()) {
                Value v = todo.back();
                todo.pop_back();
                if (!v.isTable()) continue;
                tables.push_back(v);
                for (const auto& [k, e] : v.asTable()->entries()) todo.push_back(e);
            }
            for (int k = 0, n = 1 + static_cast<int>(pick(3)); k < n; ++k) {
                Value target = tables[pick(tables.size())];
                auto entries = target.asTable()->entries();
                if (entries.empty()) continue;
                Value key = entries[pick(entries.size())].first;
                // nil removes the entry. 1e19 lies beyond a signed 64-bit integer, -1e308 is near
                // the limit of a double, and the last choice is a table of the same document,
                // which can close a cycle.
                Value junk[] = {Value(),
                                Value("x"),
                                Value(7),
                                Value(true),
                                Value::table(),
                                Value::list({1, 2}),
                                Value(std::nan("")),
                                Value(-1e308),
                                Value(1e19),
                                tables[pick(tables.size())]};
                target.set(key, junk[pick(std::size(junk))]);
            }
            // Set after the replacements, so the path is present and valid; without it the
            // conversion would stop at the first check.
            doc.set("filepath", "mutated.ccb");
            try {
                conv::convertCCBToKilnUI(doc);
                ++converted;
            } catch (const std::runtime_error&) {
                ++refused;
            }
            testsupport::breakCycles({doc});
            clearLog();
        }
    }
    // Both outcomes occur, so the mutations reach the rules and not only the entry checks.
    EXPECT_GT(converted, 20);
    EXPECT_GT(refused, 20);
}

}  // namespace
