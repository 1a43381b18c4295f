/*
 * Writes log lines, filtered on the desktop by the source file that prints. Other builds print
 * everything; the desktop build prints just for files on the white list, under a different head.
 */
#include "kilnplugins/gamelog.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/globals.hpp"
#include "kilnplugins/lang_ex.hpp"

namespace velmora::gamelog {

namespace {
struct State {
    std::set<std::string> whiteList;
};
State& state() { return engine::moduleState<State>(); }

// Adding, removing and looking up all use this spelling, so they agree on a file.
std::string sourceName(const SourceLocation& where) { return replace(where.file_name(), "\\", "/"); }

// A tab precedes each argument; without arguments the head stands alone.
std::string line(const char* head, const engine::Values& args) {
    std::string out = head;
    for (const auto& a : args) out += "\t" + (a.isNumber() ? numberText(a) : a.toString());
    return out;
}
}  // namespace

void print(const engine::Values& args, const SourceLocation& where) {
    if (!isDesktopBuild()) return engine::log::print(line("gamelog:", args));
    if (state().whiteList.count(sourceName(where))) engine::log::print(line("win32log:", args));
}

void addToWhiteList(const SourceLocation& where) {
    if (isDesktopBuild()) state().whiteList.insert(sourceName(where));
}

void removeFromWhiteList(const SourceLocation& where) {
    if (isDesktopBuild()) state().whiteList.erase(sourceName(where));
}

const std::set<std::string>& getWhiteList() { return state().whiteList; }

}  // namespace velmora::gamelog
