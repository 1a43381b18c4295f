/*
 * Feeds a document to expat and turns its C callbacks into calls on a Handler. The callbacks share
 * one Reader, which lives on the stack of parse() and gathers character data until the next
 * markup, so the handler gets text in whole runs and in document order. An exception from the
 * handler is parked in the Reader, stops expat and is thrown again once XML_Parse has returned.
 */
#include "engine/Xml.hpp"

#include <expat.h>

#include <climits>
#include <exception>
#include <memory>
#include <vector>

namespace engine::xml {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct Reader {
    XML_Parser parser = nullptr;
    Handler* handler = nullptr;
    std::string pending;  // text since the last piece of markup
    std::string cdataText;
    bool inCdata = false;
    std::vector<Attribute> attributes;
    std::exception_ptr failure;

    // Runs a handler call; a throw stops expat, which is C and cannot be unwound.
    template <class Fn>
    void guarded(Fn&& fn) {
        // Expat may still make some callbacks after it has been told to stop; this keeps them from
        // the handler and keeps the first exception.
        if (failure) return;
        try {
            fn();
        } catch (...) {
            failure = std::current_exception();
            XML_StopParser(parser, XML_FALSE);
        }
    }

    // Trims blanks at both ends and drops text that is only blanks, so the indentation between
    // elements does not reach the handler.
    void flushText() {
        std::string_view t = pending;
        while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
        while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
        if (!t.empty()) guarded([&] { handler->text(t); });
        pending.clear();
    }
};

std::optional<std::string_view> opt(const XML_Char* s) {
    if (!s) return std::nullopt;
    return std::string_view(s);
}

Reader& of(void* data) { return *static_cast<Reader*>(data); }

void onDecl(void* d, const XML_Char* version, const XML_Char* encoding, int) {
    auto& r = of(d);
    r.flushText();
    r.guarded([&] { r.handler->declaration(version ? version : "", opt(encoding)); });
}

void onDoctype(void* d, const XML_Char* name, const XML_Char* sysid, const XML_Char* pubid, int) {
    auto& r = of(d);
    r.flushText();
    r.guarded([&] { r.handler->doctype(name ? name : "", opt(sysid), opt(pubid)); });
}

void onStart(void* d, const XML_Char* name, const XML_Char** atts) {
    auto& r = of(d);
    r.flushText();
    r.attributes.clear();  // kept between elements: most have none
    // Expat gives names and values in turn, ended by a null: {"id", "7", null} makes one
    // attribute.
    for (int i = 0; atts[i] && atts[i + 1]; i += 2) r.attributes.push_back({atts[i], atts[i + 1]});
    r.guarded([&] { r.handler->startElement(name, r.attributes); });
}

void onEnd(void* d, const XML_Char* name) {
    auto& r = of(d);
    r.flushText();
    r.guarded([&] { r.handler->endElement(name); });
}

// Expat may split one run of text over several calls, for instance at a chunk border, so the
// pieces are appended here and handed on later.
void onChars(void* d, const XML_Char* s, int len) {
    auto& r = of(d);
    if (r.failure) return;
    (r.inCdata ? r.cdataText : r.pending).append(s, static_cast<std::size_t>(len));
}

void onCdataStart(void* d) {
    auto& r = of(d);
    r.flushText();
    r.inCdata = true;
    r.cdataText.clear();
}

void onCdataEnd(void* d) {
    auto& r = of(d);
    r.inCdata = false;
    std::string t = std::move(r.cdataText);
    r.cdataText.clear();
    // Passed on untrimmed, unlike plain text, and also when the section is empty.
    r.guarded([&] { r.handler->cdata(t); });
}

void onComment(void* d, const XML_Char* s) {
    auto& r = of(d);
    r.flushText();
    r.guarded([&] { r.handler->comment(s); });
}

// The instruction itself is dropped, but it still ends a run of text: "a<?x?>b" gives two text
// calls.
void onProcessing(void* d, const XML_Char*, const XML_Char*) { of(d).flushText(); }

struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

}  // namespace

void parse(std::string_view document, Handler& handler) {
    // An encoding named here overrides the one in the document's own declaration.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree> parser(XML_ParserCreate("UTF-8"));
    if (!parser) throw ParseError("XML parser could not be created");
    Reader r;
    r.parser = parser.get();
    r.handler = &handler;
    XML_SetUserData(r.parser, &r);
    XML_SetXmlDeclHandler(r.parser, onDecl);
    XML_SetStartDoctypeDeclHandler(r.parser, onDoctype);
    XML_SetElementHandler(r.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(r.parser, onChars);
    XML_SetCdataSectionHandler(r.parser, onCdataStart, onCdataEnd);
    XML_SetCommentHandler(r.parser, onComment);
    XML_SetProcessingInstructionHandler(r.parser, onProcessing);
    XML_SetParamEntityParsing(r.parser, XML_PARAM_ENTITY_PARSING_NEVER);

    constexpr std::size_t chunk = 1 << 20;
    std::size_t at = 0;
    // Runs at least once, so an empty document still reaches expat as a final piece and is
    // reported as an error. 2.5 MiB goes in as 1, 1 and 0.5 MiB, with last true only for the
    // third.
    do {
        std::size_t n = std::min(chunk, document.size() - at);
        bool last = at + n == document.size();
        XML_Status st = XML_Parse(r.parser, document.data() + at, static_cast<int>(n), last);
        // Checked before the status: a stopped parse also returns an error, which would otherwise
        // hide the handler's own exception behind a ParseError.
        if (r.failure) std::rethrow_exception(r.failure);
        if (st != XML_STATUS_OK) {
            throw ParseError(std::string(XML_ErrorString(XML_GetErrorCode(r.parser))) + " at line " +
                             std::to_string(XML_GetCurrentLineNumber(r.parser)) + " column " +
                             std::to_string(XML_GetCurrentColumnNumber(r.parser)));
        }
        at += n;
    } while (at < document.size());
}

}  // namespace engine::xml
