// The toolkit's earlier entry module: its moving base URI, its weakly held
// converted layouts, nested documents as plain containers, and the two
// entries that build on a stage of their own.

#include "kilnplugins/gameui/old_init.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Files.hpp"
#include "engine/ResourcePath.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/display_ex.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/globals.hpp"
#include "support/EngineFixture.hpp"
#include "support/LayoutFixture.hpp"

namespace {

using namespace velmora;
namespace lf = testsupport::layoutfixture;

// The two documents lie in different folders, so a path resolved against the wrong one finds no
// file.
constexpr const char* kOuter = "res://ui/outer.ccb";
constexpr const char* kInner = "res://ui/parts/inner.ccb";

// Makes a member that refers to another document. The file is written relative to the document
// that holds the member, and that same text later shows up in the container's name.
lf::Member nested(const std::string& name, const std::string& file, std::array<double, 3> pos, bool visible = true) {
    lf::Member m;
    m.kind = "CCBFile";
    m.name = name;
    m.position = pos;
    m.visible = visible;
    m.props = {{"ccbFile", engine::Value(file)}};
    return m;
}

// A 200 × 80 box holding a 24 × 12 picture that sits beside it in "parts/".
lf::Document innerDocument(double width = 200) {
    // The width is a parameter so that a test can rewrite the file with another one and tell from
    // the built root which version was converted.
    lf::Document d;
    d.resolutions = {{"phone", 480, 320}};
    d.root.kind = "CCNode";
    d.root.name = "innerRoot";
    d.root.size = {width, 80, 0};
    lf::Member icon;
    icon.kind = "CCSprite";
    icon.name = "icon";
    icon.position = {4, 4, 1};
    icon.frames = {{"displayFrame", {"", "img/p.png"}}};
    d.root.children = {icon};
    return d;
}

// Two members refer to the same inner document, the second one hidden. This gives the tests a name
// clash and a chance to see whether the conversion is shared.
lf::Document outerDocument() {
    lf::Document d;
    d.resolutions = {{"phone", 960, 640}};
    d.root.kind = "CCLayer";
    d.root.name = "outer";
    d.root.size = {960, 640, 0};
    d.root.anchor = {0, 0};
    lf::Member box;
    box.kind = "CCNode";
    box.name = "box";
    box.position = {10, 20, 1};
    d.root.children = {box, nested("hdr", "parts/inner.ccb", {100, 50, 1}),
                       nested("hidden", "parts/inner.ccb", {0, 0, 1}, false)};
    return d;
}

class OldInit : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::files::setResRoot(dataDir() / "pkg");
        ASSERT_TRUE(lf::writeDocument(outerDocument(), kOuter));
        ASSERT_TRUE(lf::writeDocument(innerDocument(), kInner));
        ASSERT_TRUE(lf::writePicture({"res://ui/parts/img/p.png", 24, 12}));
        agent = eng().root()->newAgent();
        // Returns the URI unchanged: the hook only records what is looked up and redirects
        // nothing.
        engine::setResourcePathHook([this](std::string_view uri) {
            reads.emplace_back(uri);
            return std::string(uri);
        });
    }
    // Compares the whole URI as text, so a path that reaches the same file through ".." would not
    // be counted.
    int readsOf(const std::string& uri) const { return int(std::count(reads.begin(), reads.end(), uri)); }
    engine::Agent::Ptr agent;
    std::vector<std::string> reads;
};

// The rows depend on their order, since each one starts from the base that the row before it left.
// An absolute URI moves the base to its folder, a relative one leaves it alone, and joining is
// plain text, so ".." stays in the result.
TEST_F(OldInit, RelativeUrisJoinOntoTheDirectoryOfTheLastAbsoluteOne) {
    EXPECT_EQ(old_init::baseUri(), "res://data/ui");
    struct Step {
        const char* uri;
        const char* result;
        const char* baseAfter;
    };
    for (const Step& s : {Step{"a.ccb", "res://data/ui/a.ccb", "res://data/ui"},
                          Step{"res://ui/parts/x.ccb", "res://ui/parts/x.ccb", "res://ui/parts"},
                          Step{"../y.ccb", "res://ui/parts/../y.ccb", "res://ui/parts"},
                          Step{"sub/z.ccb", "res://ui/parts/sub/z.ccb", "res://ui/parts"},
                          Step{"data://cache/ui/w.ccb", "data://cache/ui/w.ccb", "data://cache/ui"}}) {
        // The conversion has to run before the base is read, because it is the call that moves it.
        EXPECT_EQ(old_init::toAbsolute(s.uri), s.result) << s.uri;
        EXPECT_EQ(old_init::baseUri(), s.baseAfter) << s.uri;
    }
}

TEST_F(OldInit, BuildsFindRelativeDocumentsFromTheLastAbsoluteOne) {
    // Before any absolute URI the base is the packaged "data/ui" folder, which has no such document.
    EXPECT_ANY_THROW(old_init::newCCB(agent, {}, "outer.ccb"));
    auto first = old_init::newCCB(agent, {}, kOuter);
    EXPECT_EQ(first.root->shorturi, kOuter);
    EXPECT_EQ(old_init::baseUri(), "res://ui");
    auto second = old_init::newCCB(agent, {}, "outer.ccb");
    EXPECT_EQ(second.root->shorturi, "res://ui/outer.ccb");
    EXPECT_TRUE(second.symbols.count("box"));
}

// The number of lookups of the inner URI stands for the number of conversions. The cache does not
// own its trees: `held` keeps the entry alive here, and once it is let go the next build has to
// convert the file again.
TEST_F(OldInit, CacheEntryLivesWhileItsTreeIsHeldAndIsConvertedAgainAfter) {
    layout::TreePtr held = old_init::loadFromCache(kInner);
    EXPECT_EQ(readsOf(kInner), 1);
    auto built = old_init::newCCB(agent, {}, kInner);
    EXPECT_EQ(readsOf(kInner), 1) << "a held entry is not converted again";
    EXPECT_EQ(old_init::loadFromCache(kInner), held);

    // The file changes on disk while the tree is held. The build must still give 200, because a
    // live entry is used without a look at the file.
    ASSERT_TRUE(lf::writeDocument(innerDocument(300), kInner));
    EXPECT_DOUBLE_EQ(old_init::newCCB(agent, {}, kInner).root->width, 200) << "still the held tree";
    std::weak_ptr<const layout::Tree> watch = held;
    // `built` is still in scope at this point, so the expiry shows that a finished layout keeps no
    // share in the tree it came from.
    held.reset();
    EXPECT_TRUE(watch.expired()) << "built layouts do not hold the tree";
    auto again = old_init::newCCB(agent, {}, kInner);
    EXPECT_EQ(readsOf(kInner), 2);
    EXPECT_DOUBLE_EQ(again.root->width, 300);
}

// In this module a nested document is entered in the symbols as "ccb_" plus the URI as the outer
// document writes it. The member's own name is dropped, which is why neither "hdr" nor "hidden"
// may be found.
TEST_F(OldInit, NestedDocumentIsAPlainContainerNamedAfterItsUri) {
    auto built = old_init::newCCB(agent, {}, kOuter);
    const std::string name = "ccb_parts/inner.ccb";
    // Stops the test here on a miss, since the lookup with at() below would throw.
    ASSERT_TRUE(built.symbols.count(name));
    EXPECT_FALSE(built.symbols.count("hdr"));
    EXPECT_FALSE(built.symbols.count("hidden"));
    auto container = built.symbols.at(name);
    EXPECT_EQ(container->type()->name(), "gameui.Node");
    EXPECT_FALSE(std::dynamic_pointer_cast<gameui::CCB>(container));
    // Both nested nodes made one; the later in document order holds the name, and it starts hidden.
    EXPECT_FALSE(container->visible);
    EXPECT_EQ(built.root->childs.size(), 3u);
    // Taken by its index, 1 for the second member in document order, because the shared name leads
    // to the hidden container.
    auto shown = built.root->childs[1];
    EXPECT_TRUE(shown->visible);
    EXPECT_EQ(shown->name, name);
    EXPECT_DOUBLE_EQ(shown->width, 200);
    EXPECT_EQ(readsOf(kInner), 1) << "both nested nodes share one converted tree";

    // Placed as the current module places a nested document.
    auto current = gameui::newCCB(agent, {}, kOuter);
    // The other module keeps the member's own name, so the same node is found there as "hdr" and
    // its position serves as the reference.
    EXPECT_EQ(shown->getNodePosition(), current.symbols.at("hdr")->getNodePosition());

    // Its members join the outer symbols, and its pictures count from its own folder.
    auto icon = built.symbols.at("icon");
    EXPECT_DOUBLE_EQ(icon->width, 24);
    // Both containers hold an icon, and here too the later one in document order wins the name.
    EXPECT_EQ(icon->father.lock(), container);
}

// Covers a document that names itself and a pair that name each other, so a check against the
// direct parent alone would not pass.
TEST_F(OldInit, DocumentNestingItselfIsRefusedByEitherEntryModule) {
    lf::Document loop = innerDocument();
    // The reference is relative, so the loop closes only if it is resolved to the same absolute
    // URI as the document being built.
    loop.root.children.push_back(nested("again", "loop.ccb", {0, 0, 1}));
    ASSERT_TRUE(lf::writeDocument(loop, "res://ui/loop.ccb"));
    lf::Document viaOther = innerDocument();
    viaOther.root.children.push_back(nested("back", "loop2.ccb", {0, 0, 1}));
    ASSERT_TRUE(lf::writeDocument(viaOther, "res://ui/loop1.ccb"));
    lf::Document other = innerDocument();
    other.root.children.push_back(nested("forth", "loop1.ccb", {0, 0, 1}));
    ASSERT_TRUE(lf::writeDocument(other, "res://ui/loop2.ccb"));

    using Entry = std::function<gameui::Built(const std::string&)>;
    // Wraps both modules in one signature, so the same cases and the same checks run against each.
    const std::pair<const char*, Entry> entries[] = {
        {"gameui", [&](const std::string& u) { return gameui::newCCB(agent, {}, u); }},
        {"old_init", [&](const std::string& u) { return old_init::newCCB(agent, {}, u); }},
    };
    for (const auto& [module, build] : entries) {
        for (const char* uri : {"res://ui/loop.ccb", "res://ui/loop1.ccb"}) {
            // Counted anew for each build, so that a stage left behind is blamed on the build that
            // made it.
            std::size_t stages = display_ex::stageCount();
            try {
                build(uri);
                ADD_FAILURE() << module << " built " << uri;
            } catch (const LayoutError& e) {
                // Another kind of exception is not caught here and fails the test, so running out
                // of stack or a missing file cannot pass for a refusal.
                EXPECT_NE(std::string(e.what()).find("nests itself"), std::string::npos) << e.what();
            }
            EXPECT_EQ(display_ex::stageCount(), stages) << module << ": a failed build leaves no stage";
        }
        // The module stays usable.
        EXPECT_TRUE(build(kOuter).symbols.count("icon")) << module;
    }
}

TEST_F(OldInit, CreateBuildsTheListUnderAContentSizedFatherOnItsOwnStage) {
    // The size differs from the 960 × 640 of the documents, so the root's size below can only have
    // come from the screen.
    engine::screen::setContentSize({1136, 640}, engine::screen::ContentMode::Fit);
    globals().BASE_DATA_UI_URI = "res://ui";
    old_init::toAbsolute("res://elsewhere/x.ccb");  // the list's base replaces this one

    layout::Node pic;
    pic.type = "gameui.Image";
    pic.name = "pic";
    pic.data.image = "parts/img/p.png";
    // With −0.5 on both axes x and y are measured from the father's top-left corner, so the node
    // position is expected to equal the given (10, 20).
    pic.data.relateAnchorx = pic.data.relateAnchory = -0.5;
    pic.data.x = 10;
    pic.data.y = 20;
    layout::Node doc;
    // An entry of this type pulls in a whole document, whose members join the symbols of the list.
    doc.type = "CCBRoot";
    doc.uri = "parts/inner.ccb";
    doc.data.x = 5;

    std::size_t stagesBefore = display_ex::stageCount();
    auto made = old_init::create({pic, doc}, agent);
    ASSERT_TRUE(made.stage);
    EXPECT_EQ(display_ex::stageCount(), stagesBefore + 1);
    EXPECT_EQ(old_init::baseUri(), "res://ui");
    auto root = made.symbols.at("root");
    EXPECT_DOUBLE_EQ(root->width, 1136);
    EXPECT_DOUBLE_EQ(root->height, 640);
    EXPECT_EQ(root->getNodePosition(), std::make_pair(0.0, 0.0));
    // One node stands between the stage and the root: the stage's single child is the parent of
    // the root's node.
    ASSERT_EQ(made.stage->children().size(), 1u);
    EXPECT_EQ(root->node->parent(), made.stage->children()[0]);
    EXPECT_EQ(root->childs.size(), 2u);

    auto p = made.symbols.at("pic");
    EXPECT_EQ(p->father.lock(), root);
    EXPECT_DOUBLE_EQ(p->width, 24) << "its picture counts from BASE_DATA_UI_URI";
    EXPECT_EQ(p->getNodePosition(), std::make_pair(10.0, 20.0)) << "from the top-left corner";
    EXPECT_TRUE(made.symbols.count("ccb_parts/inner.ccb")) << "nested URIs of the list count from it too";
    EXPECT_TRUE(made.symbols.count("icon"));

    int removed = 0;
    p->evRemoved->add([&] { ++removed; });
    root->evRemoved->add([&] { ++removed; });
    // Keeps its own handle to the node, because the element drops its reference on removal and
    // could not be asked afterwards whether the node is dead.
    auto picNode = p->node;
    made.stage->remove();
    // Removing the stage reaches the elements too: the picture and the root each report their
    // removal once.
    EXPECT_EQ(removed, 2);
    EXPECT_FALSE(p->node);
    EXPECT_FALSE(p->touchNode);
    EXPECT_FALSE(picNode->alive());
    EXPECT_TRUE(made.stage->children().empty());
    EXPECT_EQ(display_ex::stageCount(), stagesBefore);
    made.stage->remove();  // a second removal finds nothing to do
    EXPECT_EQ(removed, 2);
}

// A data file holds the list; its own folder is where its pictures are.
TEST_F(OldInit, CreateReadsTheListFromADataFile) {
    // The global points to a folder without these files, so the picture and the nested document
    // are found only if the list file's own folder is used.
    globals().BASE_DATA_UI_URI = "res://elsewhere";
    ASSERT_TRUE(engine::files::write("res://ui/parts/list.json", R"([
        {"type": "gameui.Image", "name": "pic",
         "data": {"image": "img/p.png", "relateAnchorx": -0.5, "relateAnchory": -0.5, "x": 10, "y": 20}},
        {"type": "CCBRoot", "uri": "inner.ccb"},
        {"type": "gameui.Node", "name": "group", "data": {"width": 50, "height": 40, "visible": false},
         "childs": [{"type": "gameui.Node", "name": "leaf", "data": {"percentx": 0.5}}]}
    ])"));
    old_init::toAbsolute("res://elsewhere/x.ccb");
    auto made = old_init::create("res://ui/parts/list.json", agent);
    ASSERT_TRUE(made.stage);
    EXPECT_EQ(old_init::baseUri(), "res://ui/parts");
    EXPECT_TRUE(made.symbols.count("ccb_inner.ccb")) << "nested URIs of the file count from its folder";
    EXPECT_TRUE(made.symbols.count("icon"));
    auto pic = made.symbols.at("pic");
    EXPECT_DOUBLE_EQ(pic->width, 24);
    EXPECT_EQ(pic->getNodePosition(), std::make_pair(10.0, 20.0));
    auto group = made.symbols.at("group");
    EXPECT_FALSE(group->node->visible());
    EXPECT_EQ(made.symbols.at("leaf")->father.lock(), group);
    // The leaf gives no x but a share of its father's width: 0.5 · 50 = 25.
    EXPECT_DOUBLE_EQ(made.symbols.at("leaf")->x, 25);
    // Counts the top-level entries of the list. The leaf belongs to "group" and is not among them.
    EXPECT_EQ(made.symbols.at("root")->childs.size(), 3u);
}

TEST_F(OldInit, DataFileOfAnotherShapeIsRefusedAndBuildsNothing) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Each case pairs a bad text with a part of the message it must give. Places are counted from
    // 1, so the first child of the first entry is "[1].childs[1]". The value 1e300 does not fit an
    // int and has to be refused before it is converted, and the last text is cut off, so its
    // message can name just the file.
    for (const Case& c :
         {Case{R"({"type": "gameui.Node"})", "must be a list"}, Case{R"([{"name": "noType"}])", "[1].type"},
          Case{R"([{"type": "gameui.Node", "data": {"x": "ten"}}])", "[1].data.x"},
          Case{R"([{"type": "gameui.Node", "data": {"color": [1, 0]}}])", "four numbers"},
          Case{R"([{"type": "gameui.Node", "data": {"visible": 1}}])", "true or false"},
          Case{R"([{"type": "gameui.Sprite", "data": {"animFlag": 1e300}}])", "[1].data.animFlag must be 0 or 1"},
          Case{R"([{"type": "gameui.Node", "childs": [{"type": 3}]}])", "[1].childs[1].type"},
          Case{R"([{"type": "gameui.Node")", "list.json"}}) {
        ASSERT_TRUE(engine::files::write("res://ui/list.json", c.text));
        // The same number after the failure shows that the list was refused without leaving a
        // stage.
        std::size_t stages = display_ex::stageCount();
        try {
            old_init::create("res://ui/list.json", agent);
            ADD_FAILURE() << "built " << c.text;
        } catch (const LayoutError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
        EXPECT_EQ(display_ex::stageCount(), stages) << c.text;
    }
    // A file that does not exist gives the same error type as a malformed one, so callers need one
    // handler.
    EXPECT_THROW(old_init::create("res://ui/none.json", agent), LayoutError);
}

// Both uses of the entry are covered. With a node given, the root hangs under it and no stage is
// returned; with null, the entry makes a stage and returns it.
TEST_F(OldInit, CreateWithCcbBuildsUnderTheGivenNodeOrANewStage) {
    auto host = engine::Stage2D::create();
    auto hostNode = host->newNode();
    hostNode->setPosition(30, 40);
    gameui::BuildOptions options;
    options.x = 7;
    options.y = 9;
    auto under = old_init::createWithCCB(hostNode, kOuter, agent, nullptr, nullptr, options);
    EXPECT_FALSE(under.stage);
    auto root = under.symbols.at("root");
    EXPECT_EQ(root->node->parent(), hostNode);
    EXPECT_DOUBLE_EQ(root->width, 960) << "the document's stage size";
    auto outer = std::dynamic_pointer_cast<gameui::CCB>(under.symbols.at("outer"));
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->father.lock(), root);
    // The options' x and y go to the document's own root element, not to the "root" container
    // around it.
    EXPECT_EQ(std::make_pair(outer->x, outer->y), std::make_pair(7.0, 9.0));
    EXPECT_TRUE(under.symbols.count("ccb_parts/inner.ccb"));

    // Cleared so that x and y of the first build do not carry over into the second.
    options = {};
    options.width = 500;
    options.visible = false;
    std::size_t stagesBefore = display_ex::stageCount();
    auto own = old_init::createWithCCB(nullptr, kOuter, agent, nullptr, nullptr, options);
    ASSERT_TRUE(own.stage);
    EXPECT_EQ(display_ex::stageCount(), stagesBefore + 1);
    // The width option goes to the container and replaces the 960 of the document, while the
    // visible option below acts on the document's element.
    EXPECT_DOUBLE_EQ(own.symbols.at("root")->width, 500);
    auto hiddenOuter = own.symbols.at("outer");
    EXPECT_FALSE(hiddenOuter->visible);
    int removed = 0;
    // The listener is added to an element inside the document, so the count shows that removing
    // the stage reaches past the container.
    hiddenOuter->evRemoved->add([&] { ++removed; });
    own.stage->remove();
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(hiddenOuter->node);
    EXPECT_EQ(display_ex::stageCount(), stagesBefore);

    options = {};
    // The outer document lists only a "phone" resolution, so this filter matches nothing and the
    // build has to throw.
    options.filterType = "tablet";
    EXPECT_ANY_THROW(old_init::createWithCCB(nullptr, kOuter, agent, nullptr, nullptr, options));
    EXPECT_EQ(display_ex::stageCount(), stagesBefore) << "a failed build leaves no stage";
}

}  // namespace
