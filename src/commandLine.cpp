/*
 * Reads the desktop client's arguments through one table, kFlags, whose rows pair a flag with a
 * reader function. parse finds the row, settles where the value comes from and calls the reader,
 * which stores into Options or returns the reason for refusing. parse puts the flag's name before
 * that reason and stops at the first one. usage and help are built from the same table, so a new
 * row shows up in both.
 */
#include "commandLine.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>

#include "config.hpp"

namespace velmora::commandLine {

namespace fs = std::filesystem;
using Result = std::optional<std::string>;

namespace {
std::string inQuotes(const std::string& v) { return "\"" + v + "\""; }

// Readable: its entries can be listed.
bool readableFolder(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_directory(p, ec)) return false;
    // Opening the listing is the real test: a folder without read permission passes is_directory
    // but sets ec here. The error_code forms report failure without throwing.
    fs::directory_iterator it(p, ec);
    return !ec;
}

Result folder(const std::string& v, fs::path& out) {
    if (!readableFolder(v)) return "is not a readable folder: " + inQuotes(v);
    out = v;
    return std::nullopt;
}

// The writable folder may not exist yet; the client makes it.
Result writableFolder(const std::string& v, fs::path& out) {
    std::error_code ec;
    // A missing path is accepted; only an empty text or something that exists and is not a folder
    // is refused.
    if (v.empty() || (fs::exists(v, ec) && !fs::is_directory(v, ec))) return "is not a folder: " + inQuotes(v);
    out = v;
    return std::nullopt;
}

// A whole number from 0 that fits T.
template <class T>
Result wholeNumber(const std::string& v, T& out) {
    // Parsed into a local, so a refused value leaves out as it was.
    T n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // from_chars stops at the first character it cannot use, so the end must be checked too: "300"
    // passes, while "12x" stops at the x and is refused. The test for '-' is needed for signed
    // types, where "-5" would otherwise parse. A number too big for T comes back in ec.
    if (v.empty() || v[0] == '-' || ec != std::errc() || end != v.data() + v.size())
        return "needs a whole number from 0, not " + inQuotes(v);
    out = n;
    return std::nullopt;
}

Result readableFile(const std::string& v, std::optional<std::string>& out) {
    std::error_code ec;
    // The file is opened once as a trial, since a regular file may still lack read permission.
    if (!fs::is_regular_file(v, ec) || !std::ifstream(v, std::ios::binary))
        return "is not a readable file: " + inQuotes(v);
    out = v;
    return std::nullopt;
}

// A readable file the text code can use: a damaged one would fail at the first text.
Result fontFile(const std::string& v, std::optional<std::string>& out) {
    if (auto err = readableFile(v, out)) return err;
    if (auto why = config::checkFont(v)) {
        // readableFile has already stored the path, so it is taken out again when the font check
        // fails.
        out.reset();
        return why;
    }
    return std::nullopt;
}

// A value that passes the check the settings files share.
Result checked(std::optional<std::string> (*check)(const std::string&), const std::string& v,
               std::optional<std::string>& out) {
    if (auto why = check(v)) return why;
    out = v;
    return std::nullopt;
}

// A switch: its flag alone turns it on.
template <bool Options::*field>
Result on(const std::string&, Options& o) {
    o.*field = true;
    return std::nullopt;
}

// The order here is the order of the usage line and the help. An empty second field marks a
// switch, whose reader ignores its value. The readers capture nothing, which lets them convert to
// the plain function pointer in Flag.
const std::vector<Flag> kFlags = {
    {"--res", "DIR", "the packaged resources (default: the res/ folder of the source tree)",
     [](const std::string& v, Options& o) { return folder(v, o.res); }},
    {"--data", "DIR", "the writable folder, made when missing (default: ~/.local/share/velmora)",
     [](const std::string& v, Options& o) { return writableFolder(v, o.data); }},
    {"--headless", "", "draw offscreen at a fixed 1/60 s step; no display needed", on<&Options::headless>},
    {"--frames", "N", "stop after N frames", [](const std::string& v, Options& o) { return wholeNumber(v, o.frames); }},
    {"--screenshot", "FILE", "write the last frame as PNG",
     [](const std::string& v, Options& o) -> Result {
         if (v.empty()) return "needs a file name";
         o.screenshot = v;
         return std::nullopt;
     }},
    {"--size", "WxH", "the emulated screen in pixels (default 960x640)",
     [](const std::string& v, Options& o) -> Result {
         // Stored before it is tested, so a size that cannot be read leaves the option empty.
         o.size = engine::screen::parseSize(v);
         if (!o.size) return "needs WIDTHxHEIGHT in pixels, as in 1136x640, not " + inQuotes(v);
         return std::nullopt;
     }},
    {"--font", "FILE", "the font file of the system fonts",
     [](const std::string& v, Options& o) { return fontFile(v, o.font); }},
    {"--update-url", "URL", "the update server (default: the packaged settings)",
     [](const std::string& v, Options& o) { return checked(config::checkUpdateUrl, v, o.updateUrl); }},
    {"--server-list", "URI", "the game server list (default res://launcher/serverlist.json)",
     [](const std::string& v, Options& o) { return checked(config::checkServerList, v, o.serverList); }},
    {"--mode", "NAME", "the debug configuration's start mode (default normal, the login screen)",
     [](const std::string& v, Options& o) -> Result {
         if (v.empty()) return "needs a mode name, as in offlineBattleField";
         o.mode = v;
         return std::nullopt;
     }},
    {"--seed", "N", "the seed of every match of the run (default: the desktop build's fixed 5)",
     [](const std::string& v, Options& o) -> Result {
         std::uint64_t seed = 0;
         // Read into a plain integer first, because wholeNumber cannot parse into an optional.
         if (auto err = wholeNumber(v, seed)) return err;
         o.seed = seed;
         return std::nullopt;
     }},
    {"--enter-game", "", "press \"enter the game\" once the login screen is up (tools/run's way to the hub)",
     on<&Options::enterGame>},
    {"--help", "", "print this help and stop", on<&Options::help>},
};

// Matches the whole name, with no abbreviations; null means there is no such flag.
const Flag* find(const std::string& name) {
    for (const auto& f : kFlags)
        if (name == f.name) return &f;
    return nullptr;
}
}  // namespace

const std::vector<Flag>& flags() { return kFlags; }

Parsed parse(const std::vector<std::string>& args, Options defaults) {
    Parsed p{std::move(defaults), std::nullopt};
    // Returns a copy of p with the error set, along with the options read so far.
    auto fail = [&p](std::string text) {
        p.error = std::move(text);
        return p;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inline_ = false;
        // Splits at the first '=' only: "--size=1136x640" gives "--size" and "1136x640", and a
        // later '=' stays in the value. Arguments without the leading "--" are not split.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inline_ = true;
        }
        const Flag* f = find(name);
        if (!f) return fail(name.rfind("-", 0) == 0 ? "unknown flag " + name : "unexpected argument " + inQuotes(name));
        bool takesValue = *f->value != '\0';
        if (!takesValue && inline_) return fail(name + " takes no value");
        if (takesValue && !inline_) {
            // A following argument that starts with "--" is taken for the next flag, so "--frames
            // --headless" is refused as lacking a value. A value that really starts that way has
            // to be given with '='.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return fail(name + " needs a value (" + f->value + ")");
            // Advancing i here keeps the loop from reading the value as an argument of its own.
            value = args[++i];
        }
        // Readers run in argument order, so a repeated flag ends with its last value: "--frames 5
        // --frames 9" gives 9.
        if (auto err = f->read(value, p.options)) return fail(name + " " + *err);
    }
    // Checked after the loop, so it covers the default folder as well as a given one. --help skips
    // it and works without any resources.
    if (!p.options.help && !readableFolder(p.options.res))
        return fail("--res is not a readable folder: " + inQuotes(p.options.res.string()));
    return p;
}

std::string usage() {
    std::string out = "usage: velmora";
    // A flag with a value appears as "[--frames N]", a switch as "[--headless]".
    for (const auto& f : kFlags) out += std::string(" [") + f.name + (*f.value ? std::string(" ") + f.value : "") + "]";
    return out;
}

std::string help() {
    std::string out = usage() + "\n\n";
    for (const auto& f : kFlags) {
        std::string left = std::string("  ") + f.name + (*f.value ? std::string(" ") + f.value : "");
        // Pads the left column to 22 characters, or to two spaces past a longer entry: "  --frames
        // N" has 12 and gets 10 spaces, while an entry of 21 would grow to 23.
        left.resize(std::max<std::size_t>(left.size() + 2, 22), ' ');
        out += left + f.help + "\n";
    }
    return out;
}

}  // namespace velmora::commandLine
