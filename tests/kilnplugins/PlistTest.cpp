/*
 * Checks the property list readers: plist::parse takes text or bytes and chooses the XML or the
 * binary form, parseUri does the same for a file and adds its name to errors, and matchInts pulls
 * numbers out of a string by pattern. XML cases are literal text wrapped by doc(), while binary
 * cases are assembled object by object with BplistBuilder, whose objects refer to one another by
 * index with object 0 at the top. Many tests compare exact error messages, so changing the wording
 * of an error in the reader breaks them.
 */
#include "kilnplugins/plist.hpp"

#include <gtest/gtest.h>

#include "engine/Files.hpp"
#include "engine/Xml.hpp"
#include "kilnplugins/BplistBuilder.hpp"
#include "kilnplugins/Cycles.hpp"
#include "support/EngineFixture.hpp"
#include "support/SameValue.hpp"

namespace {

using engine::Value;
using testsupport::BplistBuilder;
namespace plist = velmora::plist;

// Tests cut this text at its first line break to swap the declaration and at its last > to add an
// internal subset, so it must keep the declaration alone on the first line and the document type
// last.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

std::string doc(const std::string& body) { return kHead + "<plist version=\"1.0\">" + body + "</plist>"; }

// Gives the message of any standard exception, or an empty string if the text was read. XML
// failures come in several exception types, so the catch is wide.
std::string errorOf(const std::string& text) {
    try {
        plist::parse(text);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(PlistXml, ReadsEveryElement) {
    Value v = plist::parse(doc(R"(
      <dict>
        <key>name</key><string>  hello &amp; &#65;&#233; </string>
        <key>empty1</key><string/>
        <key>empty2</key><string></string>
        <key>cdata</key><string><![CDATA[ignored]]></string>
        <key>n</key><integer>42</integer>
        <key>neg</key><integer>-7</integer>
        <key>r</key><real>2.5</real>
        <key>when</key><date>2024-01-02T03:04:05Z</date>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>list</key><array><integer>1</integer><string>b</string><array/><dict/></array>
        <!-- a comment between entries -->
        <key>name</key><string>second</string>
      </dict>)"));
    // White space around the text is trimmed and references are decoded: &#65; is A and &#233; is
    // é.
    EXPECT_EQ(v.get("name"), Value("hello & Aé"));
    EXPECT_EQ(v.get("empty1"), Value(""));
    EXPECT_EQ(v.get("empty2"), Value(""));
    // CDATA content does not count as text, so the string is empty.
    EXPECT_EQ(v.get("cdata"), Value(""));
    EXPECT_EQ(v.get("n"), Value(42));
    EXPECT_EQ(v.get("neg"), Value(-7));
    EXPECT_EQ(v.get("r"), Value(2.5));
    // A date stays the text it was written as.
    EXPECT_EQ(v.get("when"), Value("2024-01-02T03:04:05Z"));
    EXPECT_EQ(v.get("yes"), Value(true));
    EXPECT_EQ(v.get("no"), Value(false));
    Value list = v.get("list");
    ASSERT_EQ(list.length(), 4u);
    // Lists count from 1, so get(2) is the second element and get(3) the empty array.
    EXPECT_EQ(list.get(2), Value("b"));
    EXPECT_TRUE(list.get(3).isTable());
    // The first occurrence of a key wins; entries keep document order.
    auto entries = v.asTable()->entries();
    EXPECT_EQ(entries.front().first, Value("name"));
    // Twelve keys are written, but name occurs twice, which leaves eleven entries.
    EXPECT_EQ(entries.size(), 11u);
}

TEST(PlistXml, Declarations) {
    // The encoding name is compared with its case, so utf-8 in small letters is refused. The
    // substr drops the first line of kHead so that the new declaration takes its place.
    EXPECT_EQ(errorOf("<?xml version=\"1.0\" encoding=\"utf-8\"?>" + doc("<true/>").substr(kHead.find('\n') + 1)),
              "plist was not encoded as UTF-8");
    EXPECT_EQ(errorOf("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + doc("<true/>").substr(kHead.find('\n'))),
              "plist was not encoded as UTF-8");
    // Leaving the encoding out is accepted; only a different one is an error.
    std::string noEncoding = "<?xml version=\"1.0\"?>" + doc("<true/>").substr(kHead.find('\n'));
    EXPECT_EQ(plist::parse(noEncoding), Value(true));
    // No declaration, no document type, another document type: assertion errors.
    EXPECT_EQ(errorOf("<plist><true/></plist>"), "assertion failed!");
    EXPECT_EQ(errorOf("<?xml version=\"1.0\"?><plist><true/></plist>"), "assertion failed!");
    EXPECT_EQ(errorOf("<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM \"other.dtd\"><plist><true/></plist>"),
              "assertion failed!");
    // The right document type address is not enough: the declared root must also be plist.
    EXPECT_EQ(errorOf("<?xml version=\"1.0\"?><!DOCTYPE dict SYSTEM "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist><true/></plist>"),
              "assertion failed!");
}

TEST(PlistXml, Errors) {
    // Each pair is a body and its exact message. Missing or unusable text in a number, key or date
    // names the type, while a wrong structure, such as a key without a value, a second root value
    // or an element inside a string, is a plain assertion. Text held only in CDATA counts as
    // missing, so <![CDATA[5]]> is no integer.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<integer/>", "Empty field for type integer"},
        {"<integer>abc</integer>", "Empty field for type integer"},
        {"<real></real>", "Empty field for type real"},
        {"<dict><key/><true/></dict>", "Empty field for type key"},
        {"<date/>", "Empty field for type date"},
        {"<data>AAAA</data>", "assertion failed!"},
        {"<true/><false/>", "assertion failed!"},
        {"", "assertion failed!"},
        {"<plist><true/></plist>", "assertion failed!"},
        {"<dict><key>a</key></dict>", "assertion failed!"},
        {"<string><true/></string>", "assertion failed!"},
        {"<dict><key>a<true/></key><true/></dict>", "assertion failed!"},
        {"<integer>1<true/></integer>", "assertion failed!"},
        {"<true><false/></true>", "assertion failed!"},
        {"<dict><key>a</key><true/><key>b</key></dict>", "assertion failed!"},
        {"<dict><key>a</key><!-- no value --></dict>", "assertion failed!"},
        {"<dict><key><![CDATA[k]]></key><true/></dict>", "Empty field for type key"},
        {"<integer><![CDATA[5]]></integer>", "Empty field for type integer"},
        {"<integer>-</integer>", "Empty field for type integer"},
    };
    for (const auto& [body, message] : cases) EXPECT_EQ(errorOf(doc(body)), message) << body;
    // Text that is not well-formed XML fails earlier, in the XML reader, and so with that reader's
    // own exception type.
    EXPECT_THROW(plist::parse(doc("<dict>")), engine::xml::ParseError);
    EXPECT_THROW(plist::parse("not xml at all"), engine::xml::ParseError);
    // A "bplist" of another version is not the binary form.
    EXPECT_THROW(plist::parse("bplist01" + std::string(40, '\0')), engine::xml::ParseError);
}

// Common documents are read without the general XML reader; whatever that
// quick reader takes or hands over, the result or the error is the general one's.
void expectReadersAgree(const std::string& text) {
    // Puts the document into each failure message, since one loop calls this for many texts.
    SCOPED_TRACE(text);
    std::string quickError, generalError;
    // Both start as nil and stay so when their reader throws, so after two equal errors the value
    // comparison passes as well.
    Value quick, general;
    try {
        quick = plist::parse(text);
    } catch (const std::exception& e) {
        quickError = e.what();
    }
    try {
        // This entry point goes straight to the general reader and serves as the reference for
        // parse().
        general = plist::parseXmlExactly(text);
    } catch (const std::exception& e) {
        generalError = e.what();
    }
    EXPECT_EQ(quickError, generalError);
    EXPECT_TRUE(testsupport::sameValue(quick, general));
}

// Repeats open and close depth times around inner, so nested("<array>", "</array>", 2) gives two
// arrays, the inner one empty.
std::string nested(const std::string& open, const std::string& close, int depth, const std::string& inner = "") {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += inner;
    for (int i = 0; i < depth; ++i) s += close;
    return s;
}

TEST(PlistXml, QuickAndGeneralReadersAgree) {
    const std::string dtdOpen = kHead.substr(0, kHead.rfind('>'));  // the document type without its ">"
    // Many of these are errors, and then the two messages must match. No expected values are
    // listed: only agreement is checked, for instance for 9223372036854775807, the largest signed
    // 64-bit integer, and for the number one above it.
    const std::vector<std::string> cases = {
        doc("<dict><key>a</key><string> x &lt;&#x4E09;&#19977; </string><key>a</key><integer>1</integer></dict>"),
        doc("<array>\n\t<real>1e3</real><integer>+5</integer><integer>007</integer><real>-0.5</real></array>"),
        doc("<array><integer>123456789012345678901</integer><integer>0x1F</integer><string>比赛</string></array>"),
        doc("<array><integer>9223372036854775807</integer><integer>-9223372036854775808</integer>"
            "<integer>999999999999999999</integer><integer>-0</integer><integer>9223372036854775808</integer></array>"),
        doc("<array><string>&#x0000000041;&#0000000000065;</string><string>x</string ></array>"),
        doc("<dict><!-- c --><key>k</key><!----><dict/></dict>"),
        kHead + "<plist>\n<true/>\n</plist>\n<!-- after -->\n",
        "<?xml version=\"1.0\" standalone=\"yes\"?><!DOCTYPE plist SYSTEM "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist><false/></plist>",
        // Handed over: forms the quick reader leaves to the general one.
        doc("<string>a<!-- c -->b</string>"),
        doc("<dict><key>a<!-- c --></key><true/></dict>"),
        doc("<dict><!-- x</dict>"),
        doc("<string><![CDATA[x]]></string>"),
        doc("<dict><![CDATA[x]]><key>a</key><true/></dict>"),
        doc("<string><![CDATA[x</string>"),
        doc("<dict><?pi x?><key>a</key><true/></dict>"),
        doc("<string>a<?pi x?>b</string>"),
        doc("<array><?pi x</array>"),
        "<?xml version=\"1.0\"?><?pi x?><!-- c --><!DOCTYPE plist SYSTEM "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist><true/></plist>",
        dtdOpen + " [<!ELEMENT plist ANY>]><plist><true/></plist>",
        dtdOpen + " [<!ENTITY a \"bee\">]><plist><string>&a;</string></plist>",
        dtdOpen + " [<!ENTITY a \"<true/>\">]><plist>&a;</plist>",
        doc("<string>a\r\nb</string>"),
        doc("<dict foo=\"1\"><key>a</key><true/></dict>"),
        doc("<string a=\"1\">x</string>"),
        doc("<dict><key >a</key><true/></dict>"),
        doc("<string>x</ string>"),
        doc("<array></dict>"),
        doc("<string>a]]>b</string>"),
        doc("<string>&bogus;</string>"),
        doc("<string>&#0;</string>"),
        doc("<string>&#x110000;</string>"),
        doc("<string>\xC3\x28</string>"),
        doc("<string>\xED\xA0\x80</string>"),
        doc("<string>\x01</string>"),
        doc("<dict><!-- a -- b --><key>a</key><true/></dict>"),
        doc("<dict><key>a</key><true/>junk</dict>"),
        doc("<array>x</array>"),
        doc("<true>x</true>"),
        doc("<array><true/></array><true/>"),
        "\xEF\xBB\xBF" + doc("<true/>"),
        kHead + "<plist version=\"1.0\" version=\"2\"><true/></plist>",
        kHead + "<plist><true/></plist><?pi x?>",
        kHead + "<plist><true/></plist><plist><true/></plist>",
        doc("<dict><key>a</key></dict>"),
        doc("<dict><key>a</key><key>b</key></dict>"),
        doc("<integer> </integer>"),
        doc("<data>AAAA</data>"),
        doc("<foo/>"),
        doc("<dict>"),
        // Nesting on both sides of the depth the quick reader takes.
        doc(nested("<array>", "</array>", 512)),
        doc(nested("<array>", "</array>", 513)),
        doc(nested("<dict><key>k</key>", "</dict>", 520, "<true/>")),
        doc(nested("<array>", "</array>", 600, "<dict><key>a</key></dict>")),
    };
    for (const auto& text : cases) expectReadersAgree(text);

    // Cut anywhere, a document ends in the same error (or value) for both.
    const std::string whole =
        doc("<dict><key>a&amp;b</key><array><integer>-12</integer><real>2.5</real><true/><string/></array>"
            "<!-- c --><key>名</key><string>比赛 &#x4E09;</string><key>d</key><dict/></dict>");
    // n is a byte count, so some cuts fall inside the multi-byte characters and leave broken UTF-8
    // at the end, while others split tags, references and the header.
    for (std::size_t n = 0; n < whole.size(); ++n) expectReadersAgree(whole.substr(0, n));

    // 600 levels are more than the quick reader takes, yet the document must still be read. After
    // 599 steps inward the value is the innermost, empty array.
    Value deep = plist::parse(doc(nested("<array>", "</array>", 600)));
    for (int i = 0; i < 599; ++i) deep = deep.get(1);
    EXPECT_TRUE(deep.isTable());
}

// Entities come only from the document itself: an external one is never
// read, and a definition that multiplies itself is refused.
TEST(PlistXml, EntitiesComeOnlyFromTheDocument) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist SYSTEM \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\" "
        "[<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<plist><string>&x;</string></plist>";
    // The external entity is never read; its reference is an error or nothing.
    try {
        Value v = plist::parse(text);
        EXPECT_EQ(v, Value(""));
    } catch (const std::exception& e) {
        // The message is searched too, because a reader that had opened the file could quote its
        // contents in the error.
        EXPECT_EQ(std::string(e.what()).find("root:"), std::string::npos);
    }
    // Entity a is ten characters long and each of the nine from b to j repeats the one before it
    // ten times, so &j; would expand to 10 to the power of 10 characters. The reader has to stop
    // before building that.
    std::string laughs = "[<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c) {
        laughs += std::string("<!ENTITY ") + c + " \"";
        // c - 1 is an int, so it is cast back to a character before it is joined to the string.
        for (int i = 0; i < 10; ++i) laughs += std::string("&") + static_cast<char>(c - 1) + ";";
        laughs += "\">";
    }
    EXPECT_THROW(
        plist::parse(kHead.substr(0, kHead.rfind('>')) + " " + laughs + "]><plist><string>&j;</string></plist>"),
        engine::xml::ParseError);
}

TEST(PlistBinary, ReadsEveryKind) {
    BplistBuilder b;
    // Reserving the dictionary first makes it object 0, the top object, and gives it an index that
    // the field named self can refer to before its contents are known.
    int root = b.raw("");  // the dictionary, filled in below
    std::vector<int> keys, values;
    // Only the indexes are collected here. The value object is added before its key, since the
    // argument is evaluated before the call, but that order does not matter to the format.
    auto field = [&](const std::string& k, int v) {
        keys.push_back(b.str(k));
        values.push_back(v);
    };
    // The second argument of integer() is the power of two for the width: 0 is one byte, 1 is two,
    // 2 is four and 3 is eight.
    field("u8", b.integer(255, 0));
    field("u16", b.integer(65535, 1));
    field("u32", b.integer(4294967295u, 2));
    // Eight bytes are read as signed, so all bits set gives -1, while the four-byte 4294967295
    // above stays positive.
    field("minus1", b.integer(~0ull, 3));
    field("big", b.integer(1ull << 40, 3));
    field("real", b.real(0.1));
    field("float", b.real32(0.5f));
    field("yes", b.boolean(true));
    field("no", b.boolean(false));
    field("nothing", b.null());
    // A length of 300 does not fit in the marker byte, so it has to be written and read as a
    // separate count.
    field("long", b.str(std::string(300, 'x')));
    field("list", b.array({b.str("a"), b.integer(2, 0)}));
    field("dup", b.integer(1, 0));
    field("dup", b.integer(2, 0));
    field("self", root);
    // A dictionary is its marker and count, then all key references, then all value references in
    // the same order. The references are one byte wide, which is enough because there are fewer
    // than 256 objects. Fifteen fields are also just too many for the count in the marker byte.
    std::string d = BplistBuilder::marker(13, keys.size());
    for (int k : keys) d += BplistBuilder::be(static_cast<std::uint64_t>(k), 1);
    for (int v : values) d += BplistBuilder::be(static_cast<std::uint64_t>(v), 1);
    b.replace(root, d);

    Value v = plist::parse(b.build());
    EXPECT_EQ(v.get("u8"), Value(255));
    EXPECT_EQ(v.get("u16"), Value(65535));
    EXPECT_EQ(v.get("u32"), Value(4294967295ll));
    EXPECT_EQ(v.get("minus1"), Value(-1));
    EXPECT_EQ(v.get("big"), Value(1ll << 40));
    EXPECT_EQ(v.get("real"), Value(0.1));
    EXPECT_EQ(v.get("float"), Value(0.5));
    EXPECT_EQ(v.get("yes"), Value(true));
    EXPECT_EQ(v.get("no"), Value(false));
    // A null reads as nil, just as a key that is not there would.
    EXPECT_TRUE(v.get("nothing").isNil());
    EXPECT_EQ(v.get("long").asString(), std::string(300, 'x'));
    EXPECT_EQ(v.get("list").get(1), Value("a"));
    EXPECT_EQ(v.get("list").get(2), Value(2));
    EXPECT_EQ(v.get("dup"), Value(2));  // the last occurrence wins here
    // The dictionary refers to itself, so this entry must be the very same table and not a copy.
    EXPECT_EQ(v.get("self"), v);
    // A table that holds itself is not freed when v goes away, so the loop is taken apart by hand.
    testsupport::breakCycles({v});
}

TEST(PlistBinary, SharedObjectsAreOneValue) {
    BplistBuilder b;
    int top = b.raw("");
    int inner = b.array({});
    // Both elements carry the same index, so the reader must build the inner array once and hand
    // out that one value twice.
    b.replace(top, BplistBuilder::marker(10, 2) + std::string{static_cast<char>(inner), static_cast<char>(inner)});
    Value v = plist::parse(b.build(1));
    EXPECT_EQ(v.get(1), v.get(2));
    EXPECT_TRUE(v.get(1).isTable());
}

// Catches PlistError only: any other exception leaves the helper and fails the test, which pins
// down the type as well as the message.
std::string truncatedError(const std::string& data) {
    try {
        plist::parse(data);
    } catch (const plist::PlistError& e) {
        return e.what();
    }
    return "no error";
}

TEST(PlistBinary, ErrorsOfThePart) {
    // The eight magic bytes are right, so this is taken for the binary form, but the 32-byte
    // trailer is absent.
    EXPECT_EQ(truncatedError("bplist00"), "not a valid plist file.");
    BplistBuilder fill;
    // The high half of the byte is the object type and the low half its detail, so \x0f is type 0
    // with the detail 15 that the message reports.
    fill.raw("\x0f");
    EXPECT_EQ(truncatedError(fill.build()), "Plist: unknown header 15");
    BplistBuilder key;
    // Key and value are both object 1, which is the integer added next.
    key.dict({1}, {1});
    key.integer(3, 0);
    EXPECT_EQ(truncatedError(key.build()), "Plist: key of dictionary is not string");
    // The high half of each byte selects a type that the reader refuses. The sixteen zero bytes
    // give the object some content, so the failure is about the type and not about a short file.
    for (const char* m : {"\x33", "\x40", "\x60", "\x80", "\xc0"}) {
        BplistBuilder other;
        other.raw(std::string(m, 1) + std::string(16, '\0'));
        EXPECT_EQ(truncatedError(other.build()), "Object type was not supported yet.") << int(m[0]);
    }
}

TEST(PlistBinary, DamagedInputIsAClearErrorNeverAnOutOfBoundsRead) {
    // The file starts with 8 bytes of magic. The array is at byte 8 with its two references at 9
    // and 10, "a" is at byte 11, which the cases write as 8 + 3, and "bc" is at byte 13. The
    // offset table and the trailer follow.
    BplistBuilder b;
    b.array({1, 2});
    b.str("a");
    b.str("bc");
    std::string good = b.build();
    ASSERT_NO_THROW(plist::parse(good));

    // Works on a fresh copy each time, so every case carries exactly one damaged byte.
    auto withByte = [&](std::size_t at, char c) {
        std::string s = good;
        s[at] = c;
        return s;
    };
    // The trailer is the last 32 bytes. The offset table before it takes 12 bytes, four for each
    // of the three objects, so trailer - 12 + 3 is the low byte of the first object's offset.
    std::size_t trailer = good.size() - 32;
    const std::vector<std::string> damaged = {
        withByte(trailer + 6, 0),            // offset size 0
        withByte(trailer + 7, 9),            // reference size 9
        withByte(trailer + 31, '\x7f'),      // offset table past the trailer
        withByte(8, '\xaf'),                 // array with a length that runs off the end
        withByte(9, 7),                      // a reference to a missing object
        withByte(trailer - 12 + 3, '\x70'),  // object 0 at an offset outside the file
        withByte(8 + 3, '\x5e'),             // string longer than the data
        withByte(8 + 3, '\x13'),             // 8-byte integer cut off by the trailer
        withByte(8 + 3, '\x14'),             // 16-byte integer
        withByte(8 + 3, '\x21'),             // 2-byte real
        good.substr(0, good.size() - 1),     // trailer cut short
    };
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        std::string e = truncatedError(damaged[i]);
        EXPECT_NE(e, "no error") << i;
        // rfind with position 0 tests for a prefix, so any message that begins with Plist passes
        // besides the two fixed ones.
        EXPECT_EQ(
            e.rfind("Plist", 0) == 0 || e == "not a valid plist file." || e == "Object type was not supported yet.",
            true)
            << i << ": " << e;
    }
    // Every cut of the file is an error or a value, never a read past its end.
    for (std::size_t n = 0; n < good.size(); ++n) {
        // Nothing is compared here. A cut within the magic no longer looks like the binary form
        // and can fail as XML, with another exception type, so the catch takes any standard
        // exception.
        try {
            plist::parse(good.substr(0, n));
        } catch (const std::exception&) {
        }
    }
}

// Found by fuzzing: a self-referring dictionary replaced by a later duplicate
// key, or met before an error, outlived the reading.
TEST(PlistBinary, CyclesTheResultDoesNotReachAreEmptied) {
    BplistBuilder b;
    int top = b.raw("");
    int key = b.str("k");
    int loop = b.raw("");
    // A dictionary with one entry, whose value is the dictionary itself.
    b.replace(loop, BplistBuilder::marker(13, 1) + std::string{static_cast<char>(key), static_cast<char>(loop)});
    int one = b.integer(1, 0);
    // Both keys are the same string object. The first value is the loop and the second is 1, so
    // the later one replaces the loop and the result no longer reaches it.
    b.replace(top, BplistBuilder::marker(13, 2) + std::string{static_cast<char>(key), static_cast<char>(key),
                                                              static_cast<char>(loop), static_cast<char>(one)});
    EXPECT_EQ(plist::parse(b.build()).get("k"), Value(1));
    int bad = b.raw("\x0e");
    // The top object becomes an array with the loop ahead of the bad object, so the loop has been
    // met by the time the error stops the reading.
    b.replace(top, BplistBuilder::marker(10, 2) + std::string{static_cast<char>(loop), static_cast<char>(bad)});
    EXPECT_EQ(truncatedError(b.build()), "Plist: unknown header 14");
}

TEST(PlistBinary, DeepNestingIsAnError) {
    BplistBuilder wide;
    // Indexes run up to 2000, which one byte cannot hold, so references are made two bytes wide
    // before the first array is added.
    wide.refSize = 2;
    // Each array holds only the next one, and the empty array added last ends the chain. Unlike
    // the XML form, which reads 600 levels, this depth is refused.
    for (int i = 0; i < 2000; ++i) wide.array({i + 1});
    wide.array({});
    EXPECT_EQ(truncatedError(wide.build()), "Plist: objects nested too deeply");
}

class PlistFiles : public testsupport::EngineFixture {};

TEST_F(PlistFiles, ParseUri) {
    engine::files::setResRoot(dataDir() / "pkg");
    ASSERT_TRUE(engine::files::write("res://ui/a.plist", doc("<string>x</string>")));
    EXPECT_EQ(plist::parseUri("ui/a.plist"), Value("x"));
    // The short name, the full one and one with a ./ step all lead to the same file.
    EXPECT_EQ(plist::parseUri("res://ui/./a.plist"), Value("x"));
    try {
        plist::parseUri("ui/missing.plist");
        FAIL();
    } catch (const plist::PlistError& e) {
        EXPECT_STREQ(e.what(), "Cannot open uri res://ui/missing.plist");
    }
}

// A file that cannot be read names itself and where reading stopped, in
// either form; the same text given directly keeps the reader's own message.
TEST_F(PlistFiles, ADamagedFileNamesItselfAndWhereReadingStopped) {
    engine::files::setResRoot(dataDir() / "pkg");
    BplistBuilder b;
    b.array({1});
    b.raw("\x0e");  // object 1: no such header
    // error is only the start of the expected message. The shape case stops after "is damaged: "
    // and so leaves the rest open.
    struct Case {
        const char* file;
        std::string bytes;
        std::string error;
    };
    const Case cases[] = {
        {"ui/cut.plist", doc("<dict><key>a</key><string>x</string></dict>").substr(0, 60),
         "res://ui/cut.plist is damaged: syntax error at line 2 column 16"},
        {"ui/noise.ccb", "\x01\x02 not a list",
         "res://ui/noise.ccb is damaged: not well-formed (invalid token) at line 1"},
        {"ui/shape.plist", doc("<integer>x</integer>"), "res://ui/shape.plist is damaged: "},
        {"ui/bin.plist", b.build(), "res://ui/bin.plist is damaged: Plist: unknown header 14 in object 1 at byte 10"},
        {"ui/short.plist", "bplist00", "res://ui/short.plist is damaged: not a valid plist file. in the trailer"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(engine::files::write(std::string("res://") + c.file, c.bytes));
        try {
            plist::parseUri(c.file);
            ADD_FAILURE() << c.file << " was read";
        } catch (const plist::PlistError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
    EXPECT_EQ(truncatedError(b.build()), "Plist: unknown header 14");
}

// The patterns are Lua patterns, where %d is a digit and %- a literal minus. The numbers come back
// in the order of the captures, or as the whole match if there are none, and are divided by the
// last argument: 2, 4, 6, 8 by 2 gives 1, 2, 3, 4.
TEST(Plist, MatchInts) {
    EXPECT_EQ(plist::matchInts("{{2,4},{6, 8}}", "{{(%d+),(%d+)},{(%d+),%s*(%d+)}}", 2),
              (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(plist::matchInts("size {-1.5,2}", "{([%-%d.]+),([%-%d.]+)}"), (std::vector<double>{-1.5, 2}));
    EXPECT_EQ(plist::matchInts("a12b", "%d+"), (std::vector<double>{12}));
    EXPECT_EQ(plist::matchInts("x=7;", "^x=(%d-);$"), (std::vector<double>{7}));
    // Text that does not match gives an empty list and no error, so callers have to check the
    // size.
    EXPECT_TRUE(plist::matchInts("none", "(%d+)").empty());
    EXPECT_TRUE(plist::matchInts("b1", "^(%d)").empty());
    // A broken pattern throws, and so does a capture that matched but is not a number, such as ab.
    EXPECT_THROW(plist::matchInts("1", "(%d"), plist::PlistError);
    EXPECT_THROW(plist::matchInts("1", "[%d"), plist::PlistError);
    EXPECT_THROW(plist::matchInts("ab", "(%a+)"), plist::PlistError);
}

}  // namespace
