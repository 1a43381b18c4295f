/*
 * Tests the command line twice over: through the parser inside the test process, and through the
 * real executable started as a child process. Both use one table of bad command lines, so the
 * parser's message and the program's error output are held to the same words. The remaining tests
 * run the program for a few frames and look at its exit status, its output and the files it
 * leaves.
 */
#include "commandLine.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "engine/Files.hpp"
#include "engine/Font.hpp"
#include "support/EngineFixture.hpp"
#include "support/HttpServer.hpp"

// POSIX leaves the declaration of this variable to the program; the child's environment is built
// from it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace commandLine = velmora::commandLine;

class CommandLineTest : public testsupport::EngineFixture {
protected:
    // The default for --res in parse(); a test may change it to check how the default itself is
    // treated.
    std::string res = (testsupport::sourceDir() / "res").string();

    commandLine::Parsed parse(std::vector<std::string> args) {
        commandLine::Options defaults;
        defaults.res = res;
        defaults.data = dataDir();
        return commandLine::parse(args, defaults);
    }

    // What one run of the program left behind. The status stays -1 when the program couldn't be
    // started or was ended by a signal.
    struct Run {
        int status = -1;
        std::string out, err;
    };
    // The real executable, its output and error output caught in files;
    // `env` entries ("NAME=value") are put before the test's own.
    Run velmora(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
        std::vector<std::string> all{VELMORA_EXE};
        all.insert(all.end(), args.begin(), args.end());
        // argv points into the strings of `all`, so `all` must not change from here until the
        // child has started. The same holds for `env` and envp.
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        // The extra entries come first because a lookup that stops at the first match then finds
        // them before an inherited variable of the same name.
        for (auto& e : env) envp.push_back(e.data());
        for (char** e = environ; *e; ++e) envp.push_back(*e);
        envp.push_back(nullptr);
        std::string out = (dataDir() / "out.txt").string(), err = (dataDir() / "err.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 1 and 2 of the child go to files, not pipes, so a child that writes a lot
        // can't block while the test waits for it. O_TRUNC clears what an earlier run left.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        Run r;
        // posix_spawn returns an error number and 0 on success, so the wait happens only when
        // there is a child.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
            int st = 0;
            waitpid(pid, &st, 0);
            r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // Reads a whole file as bytes; one that was never created gives an empty text.
        auto slurp = [](const std::string& p) {
            std::ifstream in(p, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
};

TEST_F(CommandLineTest, GoodFlagsFillTheOptions) {
    std::string font = engine::fonts::systemFontPath().string(), data = (dataDir() / "new").string();
    // The test needs some real font file for --font, and takes the one the system offers.
    ASSERT_FALSE(font.empty()) << "the system font";
    auto p = parse({"--res",
                    res,
                    "--data",
                    data,
                    "--headless",
                    "--frames",
                    "0",
                    "--screenshot",
                    "s.png",
                    "--size",
                    "1280x720",
                    "--font",
                    font,
                    "--update-url",
                    "http://127.0.0.1:8090",
                    "--server-list",
                    "data://list.json",
                    "--frames=12",
                    "--mode",
                    "offlinebattle_pvp",
                    "--seed",
                    "18446744073709551615"});
    // The message is printed on failure, which is why the error is looked at before the options.
    ASSERT_FALSE(p.error) << *p.error;
    const auto& o = p.options;
    EXPECT_EQ(o.res, res);
    EXPECT_EQ(o.data, data);
    EXPECT_TRUE(o.headless);
    // --frames is given twice, as "--frames 0" and as "--frames=12", which covers both spellings.
    EXPECT_EQ(o.frames, 12);  // the last one given
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.size, (engine::screen::Size{1280, 720}));
    EXPECT_EQ(o.font, font);
    EXPECT_EQ(o.updateUrl, "http://127.0.0.1:8090");
    EXPECT_EQ(o.serverList, "data://list.json");
    EXPECT_EQ(o.mode, "offlinebattle_pvp");
    // The largest value of 64 unsigned bits; the table of bad lines has the number one above it,
    // which must be refused.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(fs::exists(data));  // reading the flags makes nothing
    // With --help the other flags aren't held to their checks: a missing folder for --res still
    // gives the help.
    EXPECT_TRUE(parse({"--help", "--res", "/nowhere"}).options.help);
}

// Each bad command line and the first words of its message.
struct Bad {
    std::vector<std::string> args;
    const char* error;
};
// VELMORA_EXE serves as a path that surely exists but is neither a folder nor a font. Where a
// message ends early, only its beginning is compared.
const Bad kBad[] = {
    {{"--bogus"}, "unknown flag --bogus"},
    {{"-x"}, "unknown flag -x"},
    {{"extra"}, "unexpected argument \"extra\""},
    {{"--frames", "-3"}, "--frames needs a whole number from 0, not \"-3\""},
    {{"--frames", "abc"}, "--frames needs a whole number from 0, not \"abc\""},
    {{"--frames", "3x"}, "--frames needs a whole number"},
    {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
    {{"--frames"}, "--frames needs a value (N)"},
    {{"--frames", "--headless"}, "--frames needs a value (N)"},
    {{"--res", "/nowhere/res"}, "--res is not a readable folder: \"/nowhere/res\""},
    {{"--res"}, "--res needs a value (DIR)"},
    {{"--data", VELMORA_EXE}, "--data is not a folder"},
    {{"--size", "big"}, "--size needs WIDTHxHEIGHT in pixels"},
    {{"--size", "0x640"}, "--size needs WIDTHxHEIGHT in pixels"},
    {{"--font", "/nowhere/x.ttf"}, "--font is not a readable file: \"/nowhere/x.ttf\""},
    // Readable, but no font: it would fail at the first text.
    {{"--font", VELMORA_EXE}, "--font needs a font the client can use: not a font file: " VELMORA_EXE},
    {{"--update-url", "ftp://h"}, "--update-url needs an address like http://host:port"},
    {{"--update-url", "http://a_b:1"}, "--update-url needs an address"},
    {{"--server-list", "http://x/list"}, "--server-list needs a res:// or data:// path"},
    {{"--headless=yes"}, "--headless takes no value"},
    {{"--seed", "-1"}, "--seed needs a whole number from 0, not \"-1\""},
    {{"--seed", "1.5"}, "--seed needs a whole number from 0, not \"1.5\""},
    {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
    {{"--mode="}, "--mode needs a mode name"},
    {{"--mode"}, "--mode needs a value (NAME)"},
    {{"--screenshot="}, "--screenshot needs a file name"},
};

TEST_F(CommandLineTest, BadFlagsAreRefusedWithWhatIsWrong) {
    for (const auto& b : kBad) {
        auto p = parse(b.args);
        ASSERT_TRUE(p.error) << b.error;
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the expected words.
        EXPECT_EQ(p.error->rfind(b.error, 0), 0u) << *p.error;
    }
    // The packaged folder is checked whether given or not.
    res = "/nowhere/default";
    EXPECT_EQ(parse({}).error, "--res is not a readable folder: \"/nowhere/default\"");
}

TEST_F(CommandLineTest, HelpListsEveryFlag) {
    std::string help = commandLine::help();
    // The help opens with the usage line, so the two can't drift apart.
    EXPECT_EQ(help.rfind(commandLine::usage() + "\n", 0), 0u);
    for (const auto& f : commandLine::flags()) {
        // Goes through the parser's own flag list, so a flag added there is checked here without
        // any change to the test.
        EXPECT_NE(commandLine::usage().find(std::string("[") + f.name), std::string::npos) << f.name;
        EXPECT_NE(help.find(f.help), std::string::npos) << f.name;
    }
}

// The executable refuses a bad command line with the error and the usage
// line and status 2, before it makes its data folder or opens anything.
TEST_F(CommandLineTest, TheExecutableRefusesABadCommandLineBeforeItOpensAnything) {
    std::string data = (dataDir() / "made").string();
    for (const auto& b : kBad) {
        // Good flags come first, so that the bad one is the only reason to refuse. Where the case
        // brings its own --data, that later one counts.
        std::vector<std::string> args{"--data", data, "--headless"};
        args.insert(args.end(), b.args.begin(), b.args.end());
        auto r = velmora(args);
        EXPECT_EQ(r.status, 2) << b.error;
        EXPECT_EQ(r.err.rfind(std::string("velmora: ") + b.error, 0), 0u) << r.err;
        // The usage stands on a line of its own after the error.
        EXPECT_NE(r.err.find("\n" + commandLine::usage() + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << b.error;
        // The folder's path is the same in every round, so one made by any case would show here.
        EXPECT_FALSE(fs::exists(data)) << b.error;
    }
    auto help = velmora({"--help", "--data", data});
    // Asking for help is no error: status 0, the text on standard output, and again no data
    // folder.
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, commandLine::help());
    EXPECT_FALSE(fs::exists(data));
}

TEST_F(CommandLineTest, TheExecutableRunsOnAGoodCommandLine) {
    std::string data = (dataDir() / "made").string(), shot = (dataDir() / "last.png").string();
    // The closed port keeps the run from reaching any update server, and --frames 3 ends it
    // without a player.
    auto r = velmora({"--res", res, "--data", data, "--headless", "--frames", "3", "--size", "480x320", "--screenshot",
                      shot, "--update-url", "http://127.0.0.1:" + std::to_string(testsupport::closedPort())});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(fs::exists(shot)) << r.out << r.err;
}

// Without a sound device (here ALSA's default device names a card no
// machine has) the console says so in the client's one line, and nothing of
// the sound library's own.
TEST_F(CommandLineTest, WithoutASoundDeviceTheConsoleHasTheClientsOneLineAndNoneOfALSAs) {
    std::string data = (dataDir() / "made").string();
    // The two variables pick the ALSA driver and a card that doesn't exist; they reach only the
    // child, not the test process.
    auto r = velmora({"--res", res, "--data", data, "--headless", "--frames", "60", "--update-url",
                      "http://127.0.0.1:" + std::to_string(testsupport::closedPort())},
                     {"SDL_AUDIODRIVER=alsa", "ALSA_CARD=velmora-no-such-card"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The two outputs are joined because the check is about the console as a whole, whichever
    // stream a line came through.
    std::string all = r.out + r.err;
    EXPECT_EQ(all.find("ALSA lib"), std::string::npos) << all;
    auto first = all.find("[audio] no sound device");
    ASSERT_NE(first, std::string::npos) << all;
    // Searching again from just behind the first match shows that the line appears once only.
    EXPECT_EQ(all.find("[audio] no sound device", first + 1), std::string::npos) << all;
}

}  // namespace
