// The update index and journal readers on any text: what they read is
// written back and read again unchanged, and a path they call plain stays
// inside the local folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Files.hpp"
#include "prelauncher/updateIndex.hpp"

namespace updateIndex = velmora::updateIndex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool rooted = [] {
        engine::files::setDataRoot("/nonexistent/velmora-fuzz/data");
        return true;
    }();
    (void)rooted;
    std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto index = updateIndex::parse(text)) {
        auto again = updateIndex::parse(updateIndex::write(*index));
        if (!again || *again != *index) __builtin_trap();
    }
    for (const auto& e : updateIndex::parseEntries(text)) {
        if (e.revision < 0) __builtin_trap();
        auto back = updateIndex::parseEntries(updateIndex::entryLine(e.revision, e.path));
        if (back.size() != 1 || back[0].revision != e.revision || back[0].path != e.path) __builtin_trap();
    }

    // Under the local folder, as the updater writes them.
    if (updateIndex::isPlainRelativePath(text)) {
        const auto root = engine::files::dataRoot() / "cache";
        auto local = engine::files::localPath("data://cache/" + std::string(text));
        if (!local) __builtin_trap();
        auto rel = local->lexically_relative(root);
        if (rel.empty() || *rel.begin() == "..") __builtin_trap();
    }
    return 0;
}
