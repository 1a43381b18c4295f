// An update run over any local index, backup, journal and downloaded index
// (the input's parts, split at "\n--\n"; an empty part is a missing file),
// with no file to fetch: the run ends once, and when it succeeds the saved
// index is the local one (or its backup) with the journal's entries on top,
// its backup matches it and the journal is empty. Unsafe paths never reach
// the filter.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.hpp"
#include "prelauncher/update.hpp"
#include "prelauncher/updateIndex.hpp"

namespace files = engine::files;
namespace updateIndex = velmora::updateIndex;

namespace {
std::vector<std::string_view> parts(std::string_view text) {
    std::vector<std::string_view> out;
    constexpr std::string_view sep = "\n--\n";
    while (out.size() < 3) {
        auto at = text.find(sep);
        if (at == std::string_view::npos) break;
        out.push_back(text.substr(0, at));
        text.remove_prefix(at + sep.size());
    }
    out.push_back(text);
    out.resize(4);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& root = fuzzsupport::dataRoot();
    std::filesystem::remove_all(root / "up");
    std::filesystem::create_directories(root / "up");
    auto p = parts(std::string_view(reinterpret_cast<const char*>(data), size));
    const char* names[] = {"data://up/index.txt.local", "data://up/index.txt.local.bak",
                           "data://up/index.txt.local.tmp", "data://up/index.txt"};
    for (int i = 0; i < 4; ++i)
        if (!p[i].empty()) files::write(names[i], p[i]);

    // What the run should save: the local index, else its backup when the index file exists.
    updateIndex::Index expected;
    if (auto local = updateIndex::parse(p[0])) {
        expected = *local;
    } else if (!p[0].empty()) {
        if (auto backup = updateIndex::parse(p[1])) expected = *backup;
    }
    for (const auto& e : updateIndex::parseEntries(p[2])) expected[e.path] = e.revision;

    int calls = 0;
    velmora::Error result;
    {
        velmora::Updater updater(false);
        velmora::Updater::Args args;
        args.localDir = "data://up";
        args.localStartupDir = "data://nothing-packaged/";
        args.remoteDir = "http://127.0.0.1:9/";
        args.notUpdateIndex = true;
        args.filter = [](const std::string& path) {
            if (!updateIndex::isPlainRelativePath(path)) __builtin_trap();
            return false;
        };
        updater.update(args, [&](const velmora::Error& err) {
            ++calls;
            result = err;
        });
        engine::Engine::get().frames(2);
    }
    if (calls != 1) __builtin_trap();
    if (result) {
        if (result.text().empty()) __builtin_trap();
        return 0;
    }
    auto saved = files::read(names[0]);
    auto backup = files::read(names[1]);
    auto journal = files::read(names[2]);
    if (!saved || !backup || *saved != *backup || !journal || !journal->empty()) __builtin_trap();
    auto index = updateIndex::parse(*saved);
    if (!index || *index != expected) __builtin_trap();
    return 0;
}
