#pragma once
// The desktop executable's command line: one table of flags, each with the
// type of its value and a line of help, and the one parser that reads them.
// Anything it cannot read is refused before the client opens anything.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Screen.hpp"

namespace velmora::commandLine {

struct Options {
    std::filesystem::path res;   // the packaged folder
    std::filesystem::path data;  // the writable folder
    bool headless = false;
    long frames = -1;  // run for ever
    std::string screenshot;
    std::optional<engine::screen::Size> size;
    std::optional<std::string> font, updateUrl, serverList;
    std::optional<std::string> mode;    // the debug start mode
    std::optional<std::uint64_t> seed;  // every match's seed
    bool enterGame = false;             // press "enter the game" on the login screen
    bool help = false;
};

struct Flag {
    const char* name;   // "--res"
    const char* value;  // what follows it ("DIR"); empty for a switch
    const char* help;
    // Takes the value into the options; a message when it is not of the flag's type.
    std::optional<std::string> (*read)(const std::string& value, Options& options);
};

// Every flag, in the order --help lists them.
const std::vector<Flag>& flags();

struct Parsed {
    Options options;
    std::optional<std::string> error;  // the first thing wrong
};
// Reads the arguments after the program's name over the defaults; the
// packaged folder, given or not, must be a readable folder.
Parsed parse(const std::vector<std::string>& args, Options defaults);

// "usage: velmora [--res DIR] ...", one line.
std::string usage();
// The usage line and a line of help per flag.
std::string help();

}  // namespace velmora::commandLine
