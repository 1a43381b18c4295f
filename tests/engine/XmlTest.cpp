/*
 * Feeds small documents to the XML parser and checks the calls it makes on a Handler. Recorder
 * turns those calls into lines of text, so one comparison covers their order, their arguments and
 * the trimming of text. The failing cases show that a handler's own exception and a ParseError
 * both come out of parse().
 */
#include "engine/Xml.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records every event as one line.
struct Recorder : engine::xml::Handler {
    std::vector<std::string> events;
    void declaration(std::string_view version, std::optional<std::string_view> encoding) override {
        // A declaration without an encoding is written with "-", which keeps it apart from one
        // with an empty encoding.
        events.push_back("decl " + std::string(version) + " " + std::string(encoding.value_or("-")));
    }
    void doctype(std::string_view name, std::optional<std::string_view> sys, std::optional<std::string_view>) override {
        events.push_back("doctype " + std::string(name) + " " + std::string(sys.value_or("-")));
    }
    void startElement(std::string_view name, std::span<const engine::xml::Attribute> attrs) override {
        std::string e = "start " + std::string(name);
        for (const auto& a : attrs) e += " " + std::string(a.name) + "=" + std::string(a.value);
        events.push_back(e);
    }
    void endElement(std::string_view name) override { events.push_back("end " + std::string(name)); }
    void text(std::string_view t) override { events.push_back("text [" + std::string(t) + "]"); }
    void cdata(std::string_view t) override { events.push_back("cdata [" + std::string(t) + "]"); }
    void comment(std::string_view t) override { events.push_back("comment [" + std::string(t) + "]"); }
};

// Text loses the white space around it after entities are resolved, so "\n  one &lt;&#65;\n  "
// arrives as "one <A". White space alone, as between <b/> and the CDATA section, gives no event,
// while CDATA keeps its spaces. An empty element still gives a start and an end.
TEST(Xml, EventsWithTrimmedText) {
    Recorder r;
    engine::xml::parse(
        "<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"x.dtd\"><a k=\"v\">\n  one &lt;&#65;\n"
        "  <b/>  <![CDATA[ raw ]]><!--note-->  two </a>",
        r);
    EXPECT_EQ(r.events,
              (std::vector<std::string>{"decl 1.0 -", "doctype a x.dtd", "start a k=v", "text [one <A]", "start b",
                                        "end b", "cdata [ raw ]", "comment [note]", "text [two]", "end a"}));
}

TEST(Xml, HandlerErrorsAndMalformedMarkupReachTheCaller) {
    struct Thrower : engine::xml::Handler {
        int starts = 0;
        void startElement(std::string_view, std::span<const engine::xml::Attribute>) override {
            // The second start is b; a count still at 2 afterwards shows that c was never
            // reported.
            if (++starts == 2) throw std::logic_error("stop here");
        }
    } t;
    EXPECT_THROW(engine::xml::parse("<a><b><c/></b></a>", t), std::logic_error);
    EXPECT_EQ(t.starts, 2);
    Recorder r;
    try {
        engine::xml::parse("<a>\n<b></a>", r);
        FAIL();
    } catch (const engine::xml::ParseError& e) {
        EXPECT_STREQ(e.what(), "mismatched tag at line 2 column 5");
    }
    EXPECT_THROW(engine::xml::parse("", r), engine::xml::ParseError);
}

}  // namespace
