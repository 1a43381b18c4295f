/*
 * Exercises the HTTP client against a local test server, and its response parser on plain strings.
 * A request starts with async_query() or get() and finishes only while engine frames run, so the
 * tests start one, run frames until the callback has set a flag, then look at the outcome. One
 * table of raw responses serves both the socket test and the byte-by-byte parser test, which holds
 * the two paths to the same results. The longer time-outs are tested with a replaced wall clock,
 * so that half a minute passes without waiting.
 */
#include "prelauncher/http.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/Socket.hpp"
#include "support/EngineFixture.hpp"
#include "support/HttpServer.hpp"

namespace {

using testsupport::HttpServer;
using velmora::Error;
using velmora::Http;

class HttpTest : public testsupport::EngineFixture {
protected:
    HttpServer server;
    std::unique_ptr<Http> client;  // made after the fixture has reset the engine
    Http& http() { return *client; }

    void SetUp() override {
        EngineFixture::SetUp();
        client = std::make_unique<Http>();
    }
    void TearDown() override {
        // The client goes before the base TearDown; left to the fixture's destructor, it would
        // outlive that step.
        client.reset();
        EngineFixture::TearDown();
    }

    struct Outcome {
        bool done = false;
        std::optional<Http::Response> response;
        Error err;
    };

    Outcome query(const std::string& path, const std::string& cmd = "GET") {
        Outcome out;
        http().async_query(server.base() + path, cmd, {}, std::nullopt, [&](const Http::Response* r, const Error& e) {
            out.done = true;
            if (r) out.response = *r;
            out.err = e;
        });
        pump(out.done);
        return out;
    }

    // done is a reference because the callback changes it while frames(1) runs. The short sleep
    // lets real time pass for the socket traffic, and the frame limit turns a request that never
    // ends into a failed check in the caller instead of a hang.
    void pump(const bool& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
};

TEST_F(HttpTest, UrlForms) {
    auto u = Http::parseUrl("http://update.example.com/a/b?x=1");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->host, "update.example.com");
    EXPECT_EQ(u->port, 80);
    EXPECT_EQ(u->path, "/a/b?x=1");
    EXPECT_EQ(Http::parseUrl("http://127.0.0.1:8080/")->port, 8080);
    // In turn: a scheme other than http, no path, a colon without a port, an underscore in the
    // host, a space in the path, and another foreign scheme.
    for (const char* bad : {"https://h/x", "http://h", "http://h:/x", "http://h_x/y", "http://h/a b", "ftp://h/x"})
        EXPECT_FALSE(Http::parseUrl(bad)) << bad;
    try {
        http().get("https://h/x", nullptr);
        ADD_FAILURE();
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(), "Invalid url: https://h/x");
    }
}

TEST_F(HttpTest, BodiesByLengthChunksAndClose) {
    std::string big(100000, 'x');
    // Every seventh byte gets a letter that depends on its position (0 gives a, 7 gives h, 14
    // gives o), so a lost or doubled piece is likely to show, as it would not in a run of equal
    // bytes.
    for (std::size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
    server.set("/len", big);
    server.setRoute("/chunked", HttpServer::Route{big, HttpServer::Mode::Chunked, 4096});
    server.set("/close", "until-close", HttpServer::Mode::NoLength);
    server.set("/empty", "");
    for (const char* p : {"/len", "/chunked"}) {
        auto o = query(p);
        ASSERT_TRUE(o.done && o.response) << p;
        EXPECT_EQ(o.response->code, 200);
        EXPECT_EQ(*o.response->content, big) << p;
    }
    EXPECT_EQ(*query("/close").response->content, "until-close");
    auto empty = query("/empty");
    // An empty body is still a body: content is set and holds no bytes, while the HEAD response
    // below has no content at all.
    ASSERT_TRUE(empty.response && empty.response->content);
    EXPECT_EQ(*empty.response->content, "");
    auto head = query("/len", "HEAD");
    ASSERT_TRUE(head.response);
    EXPECT_FALSE(head.response->content);
    EXPECT_EQ(head.response->headers.at("Content-Length"), "100000");
}

// Raw responses and what they give: a body, or (body null) the error.
struct RawCase {
    const char* raw;
    const char* body;
    const char* error;
};
// Chunk sizes are hexadecimal: 1a announces 26 letters, and 4000001 is 67108865 bytes, one more
// than 64 MiB. Twenty f digits do not fit in 64 bits and count as a framing error, not as a large
// body. Input that stops after a readable status line is incomplete, while input with no readable
// status line is invalid. Blank lines ahead of the status line are skipped.
const RawCase kRawCases[] = {
    {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n",
     "abcdefghijklmnopqrstuvwxyz", nullptr},
    // Chunk extensions and white space after the size are ignored, as HTTP/1.1 has it.
    {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;ext\r\nde\r\n0\r\n\r\n", "abcde", nullptr},
    {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a;name=v\r\nabcdefghijklmnopqrstuvwxyz\r\n2 \t\r\n!!"
     "\r\n0;last\r\n\r\n",
     "abcdefghijklmnopqrstuvwxyz!!", nullptr},
    // Framing that cannot be read fails; it never ends the body short.
    {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n", nullptr, "Invalid chunked body."},
    {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcd\r\n0\r\n\r\n", nullptr, "Invalid chunked body."},
    {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n\r\n", nullptr, "Invalid chunked body."},
    {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n", nullptr, "Incomplete response."},
    {"HTTP/1.1 200 OK\r\nContent-Length: 2", nullptr, "Incomplete response."},
    {"HTTP/1.1 200 OK\r\n", nullptr, "Incomplete response."},
    // Past 64 MiB, announced or sent.
    {"HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\nabc", nullptr, "Response body too large."},
    {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4000001\r\nabc", nullptr, "Response body too large."},
    {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffffffff\r\n", nullptr, "Invalid chunked body."},
    {"\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\nX: a:b\r\n\r\nhi", "hi", nullptr},
    {"HTTP/1.1 200\r\n\r\n", nullptr, "Invalid response."},
    {"", nullptr, "Invalid response."},
    {"garbage\r\n\r\n", nullptr, "Invalid response."},
    {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", nullptr, "Incomplete response."},
    {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab", nullptr, "Incomplete response."},
};

TEST_F(HttpTest, RawResponses) {
    for (const auto& c : kRawCases) {
        server.set("/raw", c.raw, HttpServer::Mode::Raw);
        auto o = query("/raw");
        ASSERT_TRUE(o.done) << c.raw;
        if (c.body) {
            ASSERT_TRUE(o.response) << c.raw << " -> " << o.err.text();
            EXPECT_EQ(*o.response->content, c.body);
        } else {
            EXPECT_FALSE(o.response) << c.raw;
            EXPECT_EQ(o.err.text(), c.error) << c.raw;
        }
    }
}

// The same responses read without a socket, one byte at a time: no boundary
// between two reads changes the outcome, and the close settles every case.
TEST(HttpResponseParser, ByteByByteGivesTheSameOutcome) {
    using Parser = Http::ResponseParser;
    for (const auto& c : kRawCases) {
        Parser parser(true);
        std::string_view raw(c.raw);
        Parser::Result r = Parser::Result::More;
        for (std::size_t i = 0; i < raw.size() && r == Parser::Result::More; ++i) {
            parser.feed(raw.substr(i, 1));
            r = parser.parse();
        }
        // Input used up without a result: close() tells the parser that no more will come, and the
        // next parse() has to decide. For the empty case the loop never runs, so this is its only
        // parse, and it gives "Invalid response."
        if (r == Parser::Result::More) {
            parser.close();
            r = parser.parse();
        }
        if (c.body) {
            ASSERT_EQ(r, Parser::Result::Done) << c.raw << " -> " << parser.error().text();
            EXPECT_EQ(parser.response().code, 200);
            EXPECT_EQ(*parser.response().content, c.body) << c.raw;
        } else {
            ASSERT_EQ(r, Parser::Result::Failed) << c.raw;
            EXPECT_EQ(parser.error().text(), c.error) << c.raw;
        }
    }
    // Without a body (HEAD) the headers end the response, whatever they announce.
    Parser head(false);
    head.feed("HTTP/1.1 404 Not Found\r\nContent-Length: 100\r\n\r\n");
    ASSERT_EQ(head.parse(), Parser::Result::Done);
    EXPECT_EQ(head.response().errmsg, "Not Found");
    EXPECT_FALSE(head.response().content);
}

// The cap on a body (here 10 bytes): up to it the body is read, one byte past
// it the response fails, whichever way the body is framed.
TEST(HttpResponseParser, BodiesPastTheCapFail) {
    using Parser = Http::ResponseParser;
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    struct Case {
        std::string raw;
        bool fits;
    } cases[] = {
        {ok + "Content-Length: 10\r\n\r\n0123456789", true},
        {ok + "Content-Length: 11\r\n\r\n0123456789a", false},
        {ok + "\r\n0123456789", true},
        {ok + "\r\n0123456789a", false},
        {ok + "Transfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n4\r\n6789\r\n0\r\n\r\n", true},
        {ok + "Transfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n5\r\n6789a\r\n0\r\n\r\n", false},
    };
    for (const auto& c : cases) {
        // The cap counts the whole body, not one piece of it: chunks of 6 and 4 bytes make 10 and
        // fit, chunks of 6 and 5 make 11 and fail, though each alone is below the cap.
        Parser parser(true, 10);
        parser.feed(c.raw);
        auto r = parser.parse();
        // A body with neither length nor chunks ends only with the stream, so its ten bytes give
        // More until close() is called.
        if (r == Parser::Result::More) {
            parser.close();
            r = parser.parse();
        }
        if (c.fits) {
            ASSERT_EQ(r, Parser::Result::Done) << c.raw << " -> " << parser.error().text();
            EXPECT_EQ(*parser.response().content, "0123456789");
        } else {
            ASSERT_EQ(r, Parser::Result::Failed) << c.raw;
            EXPECT_EQ(parser.error().text(), "Response body too large.");
        }
    }
    // A body past the cap fails as it arrives, before the stream ends.
    Parser open(true, 10);
    open.feed(ok + "\r\n0123456789abc");
    EXPECT_EQ(open.parse(), Parser::Result::Failed);
    // So does a head that never ends.
    Parser head(true);
    // 1 MiB of header value with no line end. No body has begun, so the error is the one for a bad
    // head, not the one for the cap.
    head.feed(ok + "X: " + std::string(std::size_t(1) << 20, 'x'));
    EXPECT_EQ(head.parse(), Parser::Result::Failed);
    EXPECT_EQ(head.error().text(), "Invalid response.");
}

TEST(HttpUrl, PathsArePercentEncoded) {
    EXPECT_EQ(Http::encodePath("res/a b.txt.3"), "res/a%20b.txt.3");
    EXPECT_EQ(Http::encodePath("a-b_c~d/E.9"), "a-b_c~d/E.9");
    // Encoding works byte by byte: the three UTF-8 bytes of one character give three escapes. The
    // percent sign is escaped too, so encoding a path twice would turn %20 into %2520.
    EXPECT_EQ(Http::encodePath("100%#?\xe4\xb8\xad"), "100%25%23%3F%E4%B8%AD");
    EXPECT_TRUE(Http::parseUrl("http://h/" + Http::encodePath("a b\t\"x\"")));
}

TEST_F(HttpTest, GetReportsStatusAndRequestCarriesOnlyHost) {
    bool done = false;
    std::optional<std::string> body;
    Error err;
    http().get(server.base() + "/missing", [&](const std::optional<std::string>& b, const Error& e) {
        done = true;
        body = b;
        err = e;
    });
    pump(done);
    ASSERT_TRUE(done);
    EXPECT_FALSE(body);
    // For get() a 404 is an error made of the status code and reason, with no body, although the
    // exchange itself went through.
    EXPECT_EQ(err.text(), "404 Not Found");
    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0], "GET /missing HTTP/1.1\r\nHost: 127.0.0.1");
}

TEST_F(HttpTest, RefusedConnectIsReportedOnALaterFrame) {
    bool done = false;
    Error err;
    http().get("http://127.0.0.1:" + std::to_string(testsupport::closedPort()) + "/x",
               [&](const std::optional<std::string>&, const Error& e) {
                   done = true;
                   err = e;
               });
    EXPECT_FALSE(done);  // never inside the call
    pump(done);
    EXPECT_TRUE(done);
    EXPECT_TRUE(err);
}

TEST_F(HttpTest, StalledServerTimesOut) {
    server.set("/stall", "never", HttpServer::Mode::Stall);
    http().setTimeout(1.0);
    auto o = query("/stall");
    ASSERT_TRUE(o.done);
    EXPECT_FALSE(o.response);
    EXPECT_EQ(o.err.text(), "timeout");
}

// Time-outs count wall-clock seconds: a headless run whose frames race ahead
// of the clock keeps a stalled request until 30 real seconds have passed.
TEST_F(HttpTest, StalledRequestEndsAfterItsTimeOutInWallClockSeconds) {
    server.set("/stall", "never", HttpServer::Mode::Stall);
    double wall = 0;
    eng().setWallClock([&] { return wall; });
    Outcome out;
    http().async_query(server.base() + "/stall", "GET", {}, std::nullopt, [&](const Http::Response* r, const Error& e) {
        out.done = true;
        if (r) out.response = *r;
        out.err = e;
    });
    // Wait until the request has reached the server. A connection still being made would fall
    // under the 10 second connect limit and fail before the clock reaches 29.
    for (int i = 0; i < 300 && server.requestCount("/stall") == 0; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // 3600 frames of 1/60 s and 10 of 5 s add up to 110 seconds of frame time, with the wall clock
    // still at 0.
    frames(3600, 1.0 / 60);  // a minute of frames
    frames(10, 5.0);         // and steps of 5 s each
    EXPECT_FALSE(out.done);
    // 29 and 31 lie on either side of the 30 second limit, counted from a start at 0.
    wall = 29;
    frames(2);
    EXPECT_FALSE(out.done);
    wall = 31;
    frames(2);
    ASSERT_TRUE(out.done);
    EXPECT_EQ(out.err.text(), "timeout");
}

// A connect the server never answers fails like a refused one once the
// connect time-out (10 s) has passed, with the platform's timed-out code.
TEST_F(HttpTest, ConnectPastItsDeadlineFails) {
    testsupport::UnansweredPort silent;
    double wall = 0;
    eng().setWallClock([&] { return wall; });
    bool done = false;
    Error err;
    http().get("http://127.0.0.1:" + std::to_string(silent.port()) + "/x",
               [&](const std::optional<std::string>& body, const Error& e) {
                   done = true;
                   EXPECT_FALSE(body);
                   err = e;
               });
    frames(1200);
    EXPECT_FALSE(done);
    wall = 10;
    frames(2);
    ASSERT_TRUE(done);
    EXPECT_EQ(err, Error(engine::net::Socket::timedOutCode()));
}

TEST_F(HttpTest, SpeedMetersFollowTransfersAndDecay) {
    server.set("/len", std::string(50000, 'z'));
    auto o = query("/len");
    ASSERT_TRUE(o.response);
    double down = http().getDownloadSpeed();
    // The figures fit a meter that takes one fifth of a new sample: 50000 bytes give 10000, and
    // the factor 0.9 lowers the bound to 9000 to leave some room.
    EXPECT_GT(down, 0.2 * 50000 * 0.9);
    EXPECT_GT(http().getUploadSpeed(), 0);
    // Just over one second without traffic makes one more step, which keeps 0.8 of the old value:
    // 10000 would fall to 8000, give or take 100.
    advance(1.01);
    EXPECT_NEAR(http().getDownloadSpeed(), down * 0.8, down * 0.01);
}

}  // namespace
