/*
 * Drives Updater against a local HTTP server and checks what ends up in the data folder. A run
 * reads the remote revision, fetches the index of that revision unless it is already held, and
 * downloads the files whose index revision is newer than the recorded one. The fixture publishes
 * one healthy release, and the tests seed local files or spoil one part of the server before they
 * start a run. The outcome arrives through a callback, so tests keep running frames until it has
 * come.
 */
#include "prelauncher/update.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/Files.hpp"
#include "prelauncher/http.hpp"
#include "support/EngineFixture.hpp"
#include "support/HttpServer.hpp"

namespace {

namespace files = engine::files;
using testsupport::HttpServer;
using velmora::Error;
using velmora::Updater;

class UpdaterTest : public testsupport::EngineFixture {
protected:
    // A member of the fixture, so googletest builds a new server for each test and routes changed
    // in one test do not reach the next.
    HttpServer server;

    void SetUp() override {
        EngineFixture::SetUp();
        files::makeDirectory("data://pkg");
        // The revision is padded with a space and a line feed, yet the tests expect 12, so white
        // space around the number has to be ignored.
        server.set("/Velmora.rev", " 12\n");
        // The address of an entry is its path, a dot and its revision: the line "3
        // kilnplugins/a.txt" is fetched from /kilnplugins/a.txt.3. The index itself follows the
        // same pattern with the remote revision, here 12.
        server.set("/Velmora.idx.12", "3 kilnplugins/a.txt\n5 launcher/b.txt\n2 res/old.png\n0 *end*\n");
        server.set("/kilnplugins/a.txt.3", "A3");
        server.set("/launcher/b.txt.5", "B5");
        server.set("/res/old.png.2", "OLD2");
    }

    Updater::Args args() {
        Updater::Args a;
        a.localDir = "data://cache/";
        a.localStartupDir = "data://pkg/";
        a.remoteDir = server.base();
        a.indexFile = "Velmora.idx";
        a.revisionFile = "Velmora.rev";
        a.localIndexFile = "local.index";
        a.localIndexBackupFile = "local.indexbak";
        return a;
    }

    // Runs frames (yielding to the server thread) until the run calls back.
    std::optional<Error> run(Updater& u, Updater::Args a) {
        std::optional<Error> result;
        u.update(std::move(a), [&](const Error& e) { result = e; });
        // At most 3000 rounds of one frame and a sleep of 0.3 ms, at least 0.9 s of sleeping in
        // all. A run that never calls back thus gives an empty optional instead of hanging the
        // test.
        for (int i = 0; i < 3000 && !result; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return result;
    }

    // An absent file reads as a marker rather than as empty text. The checks for an emptied
    // journal depend on this: they expect a file that exists and holds nothing.
    std::string read(const std::string& uri) { return files::read(uri).value_or("<missing>"); }
};

TEST_F(UpdaterTest, FetchesChangedFilesRecordsThemAndEmptiesTheJournal) {
    files::write("data://pkg/local.index", "9 res/old.png\n0 *end*\n");  // newer than the server's: no downgrade
    Updater u(false);
    std::size_t entries = 0, toFetch = 0;
    std::vector<std::string> done;
    auto a = args();
    a.onIndexDone = [&](std::size_t e, std::size_t f) { entries = e, toFetch = f; };
    a.onFileDone = [&](const std::string& p) { done.push_back(p); };
    auto err = run(u, a);
    // The optional says whether the run ended at all, and the Error inside converts to true when
    // it holds a failure. Success is therefore a set optional with a false Error.
    ASSERT_TRUE(err);
    EXPECT_FALSE(*err) << err->text();
    EXPECT_EQ(entries, 3u);
    // Neither kilnplugins/a.txt nor launcher/b.txt has a local revision, while res/old.png is held
    // at 9 against the served 2, so 3 entries lead to 2 downloads.
    EXPECT_EQ(toFetch, 2u);
    EXPECT_EQ(done.size(), 2u);
    EXPECT_EQ(read("data://cache/kilnplugins/a.txt"), "A3");
    EXPECT_EQ(read("data://cache/launcher/b.txt"), "B5");
    EXPECT_EQ(server.requestCount("/res/old.png.2"), 0u);
    auto idx = velmora::updateIndex::parse(read("data://cache/local.index"));
    ASSERT_TRUE(idx);
    // The revision of the index is recorded under its own plain name, beside the files. The next
    // run compares it with the remote revision.
    EXPECT_EQ(idx->at("Velmora.idx"), 12);
    // The revision that came from the startup folder is carried into the index in the cache
    // folder, although the file itself was not downloaded.
    EXPECT_EQ(idx->at("res/old.png"), 9);
    EXPECT_EQ(read("data://cache/local.indexbak"), read("data://cache/local.index"));
    EXPECT_EQ(read("data://cache/local.index.tmp"), "");
}

TEST_F(UpdaterTest, EqualRevisionComparesTheHeldIndexWithoutFetchingIt) {
    // Recorded and remote revision are both 12, so the index must not be requested. The copy in
    // the startup folder asks for a.txt at 4, where the served index says 3, so receiving A4
    // proves which index was compared.
    files::write("data://cache/local.index", "12 Velmora.idx\n0 *end*\n");
    files::write("data://pkg/Velmora.idx", "4 kilnplugins/a.txt\n0 *end*\n");
    server.set("/kilnplugins/a.txt.4", "A4");
    Updater u(false);
    auto err = run(u, args());
    ASSERT_TRUE(err && !*err);
    EXPECT_EQ(server.requestCount("/Velmora.idx.12"), 0u);
    EXPECT_EQ(read("data://cache/kilnplugins/a.txt"), "A4");
}

TEST_F(UpdaterTest, JournalReplayAndDamagedIndexLoseNothing) {
    // A crash while the local index was written: it lacks its end line; the backup
    // and the journal hold what was completed.
    files::write("data://cache/local.index", "12 Velmora.idx\n3 kilnplugins/a.t");
    // The backup is complete and knows index revision 12, but says nothing about files. What was
    // finished after it was written can only come from the journal.
    files::write("data://cache/local.indexbak", "12 Velmora.idx\n0 *end*\n");
    files::write("data://cache/Velmora.idx", "3 kilnplugins/a.txt\n5 launcher/b.txt\n0 *end*\n");
    files::write("data://cache/kilnplugins/a.txt", "A3");
    // Replayed over the backup, this line gives a.txt revision 3, which equals the held index.
    // Only launcher/b.txt is left to fetch, as the request counts below confirm.
    files::write("data://cache/local.index.tmp", "3 kilnplugins/a.txt\n");
    Updater u(false);
    auto err = run(u, args());
    ASSERT_TRUE(err && !*err);
    EXPECT_EQ(server.requestCount("/kilnplugins/a.txt.3"), 0u);
    EXPECT_EQ(server.requestCount("/launcher/b.txt.5"), 1u);
    auto idx = velmora::updateIndex::parse(read("data://cache/local.index"));
    ASSERT_TRUE(idx);
    EXPECT_EQ(idx->at("kilnplugins/a.txt"), 3);
    EXPECT_EQ(idx->at("launcher/b.txt"), 5);
}

TEST_F(UpdaterTest, InterruptedDownloadIsFetchedAgainAndNeverShadowsHalfWritten) {
    // First run: one file is cut short by the server.
    HttpServer::Route cut{"B5-long-body", HttpServer::Mode::Truncate, 7};
    server.setRoute("/launcher/b.txt.5", cut);
    Updater first(false);
    auto err = run(first, args());
    ASSERT_TRUE(err && *err);
    // Nothing may appear under the final name after a cut transfer, or a partial file would be
    // taken for the real one.
    EXPECT_FALSE(files::exists("data://cache/launcher/b.txt"));
    EXPECT_EQ(read("data://cache/kilnplugins/a.txt"), "A3");  // the completed one is recorded
    server.set("/launcher/b.txt.5", "B5");
    Updater second(false);
    err = run(second, args());
    ASSERT_TRUE(err && !*err) << err->text();
    // The count spans both runs: a.txt was recorded although the first run failed, so the second
    // one goes on from there instead of starting over.
    EXPECT_EQ(server.requestCount("/kilnplugins/a.txt.3"), 1u);
    EXPECT_EQ(read("data://cache/launcher/b.txt"), "B5");
}

TEST_F(UpdaterTest, HostileIndexPathsAreSkippedAndLogged) {
    // The four refused entries come before the good one, so the last check shows that a refused
    // path is passed over and does not end the run.
    server.set("/Velmora.idx.12", "1 ../escape\n1 /abs\n1 http://x/y\n1 a##b\n3 kilnplugins/a.txt\n0 *end*\n");
    Updater u(false);
    auto err = run(u, args());
    ASSERT_TRUE(err && !*err);
    EXPECT_EQ(server.requestCount("/../escape.1"), 0u);
    EXPECT_TRUE(logContains("../escape"));
    EXPECT_FALSE(files::exists("data://escape"));
    EXPECT_EQ(read("data://cache/kilnplugins/a.txt"), "A3");
}

TEST_F(UpdaterTest, FailuresEndTheRunWithTheirError) {
    struct Case {
        const char* rev;
        HttpServer::Mode mode;
        const char* error;
    } cases[] = {
        {"twelve", HttpServer::Mode::Normal, "invalid response content"},
        {"12", HttpServer::Mode::NotFound, "404 Not Found"},
    };
    // The first case answers normally with text that is no number, the second sends a valid number
    // with a 404 status, which must count as a failure whatever the body holds.
    for (const auto& c : cases) {
        server.set("/Velmora.rev", c.rev, c.mode);
        Updater u(false);
        auto err = run(u, args());
        ASSERT_TRUE(err);
        EXPECT_EQ(err->text(), c.error);
    }
    // With the revision healthy again, the same 404 now has to come from the index request, the
    // next step of the run.
    server.set("/Velmora.rev", "12");
    server.remove("/Velmora.idx.12");
    Updater u(false);
    auto err = run(u, args());
    ASSERT_TRUE(err);
    EXPECT_EQ(err->text(), "404 Not Found");
}

// An index path with a space (or any byte an address cannot hold) is sent
// percent-encoded and its file lands under its own name.
TEST_F(UpdaterTest, PathsAreEncodedInTheirAddresses) {
    server.set("/Velmora.idx.12", "3 res/a b.txt\n4 res/\xe4\xb8\xad%.txt\n0 *end*\n");
    server.set("/res/a%20b.txt.3", "SPACE");
    // Each of the three bytes above 127 is encoded by itself, and the per cent sign becomes %25,
    // while slashes and dots stay as they are.
    server.set("/res/%E4%B8%AD%25.txt.4", "ZHONG");
    Updater u(false);
    auto err = run(u, args());
    ASSERT_TRUE(err);
    EXPECT_FALSE(*err) << err->text();
    EXPECT_EQ(read("data://cache/res/a b.txt"), "SPACE");
    EXPECT_EQ(read("data://cache/res/\xe4\xb8\xad%.txt"), "ZHONG");
}

// A downloaded index is read whole before it replaces the held one: a damaged
// one ends the run with its name and changes nothing, and the next run against
// a good server goes through.
TEST_F(UpdaterTest, ADamagedIndexChangesNothingAndTheNextRunTriesAgain) {
    const char* damaged[] = {
        "3 kilnplugins/a.txt\n5 launcher/b.txt\n",            // no end line
        "3 kilnplugins/a.txt\n5 launcher/b.t",                // cut short
        "3 kilnplugins/a.txt\n<html>oops</html>\n0 *end*\n",  // a line that is no entry
        "",
    };
    // The recorded revision 7 is behind the remote 12, so each run below has to ask for the new
    // index. The old index is readable, which makes any change to it visible.
    files::write("data://cache/local.index", "7 Velmora.idx\n0 *end*\n");
    files::write("data://cache/Velmora.idx", "1 kilnplugins/a.txt\n0 *end*\n");
    for (const char* body : damaged) {
        server.set("/Velmora.idx.12", body);
        Updater u(false);
        auto err = run(u, args());
        ASSERT_TRUE(err) << body;
        EXPECT_EQ(err->text(), "Damaged update index Velmora.idx.12") << body;
        EXPECT_EQ(read("data://cache/Velmora.idx"), "1 kilnplugins/a.txt\n0 *end*\n");
        // If 12 were recorded here, the next run would take the old index for the current one and
        // skip the fetch.
        EXPECT_EQ(read("data://cache/local.index"), "7 Velmora.idx\n0 *end*\n");
        EXPECT_EQ(read("data://cache/local.index.tmp"), "");
        EXPECT_FALSE(files::exists("data://cache/kilnplugins/a.txt"));
    }
    server.set("/Velmora.idx.12", "3 kilnplugins/a.txt\n0 *end*\n");
    Updater u(false);
    auto err = run(u, args());
    ASSERT_TRUE(err && !*err) << err->text();
    EXPECT_EQ(read("data://cache/kilnplugins/a.txt"), "A3");
    EXPECT_EQ(velmora::updateIndex::parse(read("data://cache/local.index"))->at("Velmora.idx"), 12);
}

// An index a client saved damaged before it checked them is fetched again,
// even though its revision was recorded.
TEST_F(UpdaterTest, AHeldIndexThatCannotBeReadIsFetchedAgain) {
    // Going by the revision alone, nothing would be fetched. The saved index lacks its end line,
    // though, and that has to outweigh the matching number.
    files::write("data://cache/local.index", "12 Velmora.idx\n0 *end*\n");
    files::write("data://cache/Velmora.idx", "3 kilnplugins/a.txt\n");
    Updater u(false);
    auto err = run(u, args());
    ASSERT_TRUE(err && !*err) << err->text();
    EXPECT_EQ(server.requestCount("/Velmora.idx.12"), 1u);
    EXPECT_EQ(read("data://cache/launcher/b.txt"), "B5");
}

// However a run ends, its callback runs once and the folder is free again:
// a second run on it starts and finishes.
TEST_F(UpdaterTest, EveryEndingCallsBackOnceAndFreesTheFolder) {
    // Each row breaks a different stage of a run by changing the arguments or the server, and
    // gives the text the callback must then receive.
    struct Case {
        const char* what;
        std::function<void(Updater::Args&)> setUp;
        const char* error;
    } cases[] = {
        {"an address the client refuses", [](Updater::Args& a) { a.remoteDir = "http://update_host:8090"; },
         "Invalid url: http://update_host:8090/Velmora.rev"},
        {"a step that raises",
         [](Updater::Args& a) { a.onFileDone = [](const std::string&) { velmora::raise("boom"); }; }, "boom"},
        {"a caller's filter that throws",
         [](Updater::Args& a) { a.filter = [](const std::string&) -> bool { throw std::runtime_error("filter"); }; },
         "filter"},
        {"a failed download",
         [this](Updater::Args&) { server.set("/launcher/b.txt.5", "", HttpServer::Mode::NotFound); }, "404 Not Found"},
    };
    for (const auto& c : cases) {
        // Clears what the previous case recorded. With the files already held there would be no
        // download, and the rows that fail on or after a download would not fail.
        files::write("data://cache/local.index", "0 *end*\n");
        server.set("/launcher/b.txt.5", "B5");
        Updater u(false);
        auto a = args();
        c.setUp(a);
        int calls = 0;
        Error got;
        u.update(a, [&](const Error& e) {
            ++calls;
            got = e;
            server.set("/launcher/b.txt.5", "B5");  // the next run meets a healthy server
        });
        std::optional<Error> second;
        Updater next(false);
        // The second run is started before any frame of this case, on the same folder as the
        // first. It can finish only once the first has given the folder up, so the loop waits for
        // this one.
        next.update(args(), [&](const Error& e) { second = e; });
        for (int i = 0; i < 3000 && !second; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // Further frames give a repeated callback the chance to show up before the calls are
        // counted.
        frames(5);
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(got.text(), c.error) << c.what;
        ASSERT_TRUE(second) << c.what;
        EXPECT_FALSE(*second) << c.what << ": " << second->text();
    }
}

// An updater dropped in the middle of a run gives its folder up.
TEST_F(UpdaterTest, ADroppedUpdaterFreesItsFolder) {
    // The answer to the revision request is held back, so that the first run is still under way
    // when its updater is destroyed.
    server.set("/Velmora.rev", "12", HttpServer::Mode::Stall);
    auto first = std::make_unique<Updater>(false);
    int calls = 0;
    first->update(args(), [&](const Error&) { ++calls; });
    Updater waiting(false);
    std::optional<Error> result;
    waiting.update(args(), [&](const Error& e) { result = e; });
    frames(5);
    // Destroying the updater has to release the folder without calling back: calls stays 0, and
    // the waiting run can go on.
    first.reset();
    server.set("/Velmora.rev", "12");
    for (int i = 0; i < 3000 && !result; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result) << result->text();
    EXPECT_EQ(calls, 0);
}

TEST_F(UpdaterTest, MissingIndexEverywhereIsReported) {
    // The record claims revision 12, equal to the remote one, but no index file lies in either
    // local folder. Unlike a held index that is damaged, an absent one is not fetched again but
    // ends the run with an error.
    files::write("data://cache/local.index", "12 Velmora.idx\n0 *end*\n");
    Updater u(false);
    auto err = run(u, args());
    ASSERT_TRUE(err);
    EXPECT_EQ(err->text(), "Cannot open Velmora.idx");
}

TEST_F(UpdaterTest, MissingArgumentsRaise) {
    Updater u(false);
    auto a = args();
    a.remoteDir.clear();
    // Missing arguments are raised straight from update, before a run exists, so no callback is
    // needed here.
    EXPECT_THROW(u.update(a, nullptr), velmora::ScriptError);
    // The remote folder is still empty too, so naming localDir in the message shows that it is
    // checked first.
    a.localDir.clear();
    try {
        u.update(a, nullptr);
    } catch (const velmora::ScriptError& e) {
        EXPECT_STREQ(e.what(), "invalid args: localDir");
    }
}

TEST_F(UpdaterTest, SharedInstanceKeepsItsCachesAndFiltersByPath) {
    Updater shared(true);
    // Three answers are told apart: false before any run, the revision for a path that was
    // updated, and nil for a path the run left out.
    EXPECT_EQ(shared.checkFileUpdated("launcher/b.txt"), engine::Value(false));
    auto a = args();
    a.filterSet = std::set<std::string>{"launcher/b.txt"};
    auto err = run(shared, a);
    ASSERT_TRUE(err && !*err);
    EXPECT_EQ(shared.checkFileUpdated("launcher/b.txt").asInt(), 5);
    EXPECT_TRUE(shared.checkFileUpdated("kilnplugins/a.txt").isNil());
    EXPECT_EQ(shared.getVersion(), 12);
    // The second run on the same instance uses another filter. It relies on the revision the
    // instance kept from the first run and only has to add the file that was left out before.
    a.filterSet = std::set<std::string>{"kilnplugins/a.txt"};
    err = run(shared, a);
    ASSERT_TRUE(err && !*err);
    EXPECT_EQ(server.requestCount("/Velmora.rev"), 1u);  // the revision is fetched once
    EXPECT_EQ(shared.checkFileUpdated("kilnplugins/a.txt").asInt(), 3);
}

}  // namespace
