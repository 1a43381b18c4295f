/*
 * Writes log lines to stdout or to an installed sink, and turns the current call stack into
 * readable text. The quiet flag is tested before either output, so it silences the sink too. Both
 * flag and sink live in function-local statics, so code in other static initialisers can already
 * log.
 */
#include "engine/Log.hpp"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

namespace engine::log {

namespace {
Sink& sink() {
    static Sink s;
    return s;
}

bool& quietFlag() {
    static bool q = false;
    return q;
}

std::string demangle(const char* frame) {
    // frame looks like "binary(symbol+0x1f) [0x...]"
    std::string s(frame);
    // The search for '+' starts at the bracket, so the pluses in "libstdc++.so(" are passed over.
    // For "app(_Z3runv+0x1f)" open is 3 and plus is 11, giving "_Z3runv" and then "run()";
    // "app(+0x1f)" has no symbol and comes back whole.
    auto open = s.find('('), plus = s.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1) return s;
    std::string mangled = s.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? std::string(out.get()) : mangled;
}
}  // namespace

bool setQuiet(bool q) { return std::exchange(quietFlag(), q); }
bool quiet() { return quietFlag(); }

void print(std::string_view line) {
    if (quietFlag()) return;
    if (sink()) {
        sink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string stackTrace(int skip) {
    void* frames[48];
    int n = ::backtrace(frames, 48);
    std::unique_ptr<char*, void (*)(void*)> syms(::backtrace_symbols(frames, n), std::free);
    std::string out = "stack traceback:";
    for (int i = skip; syms && i < n; ++i) {
        out += "\n\t";
        out += demangle(syms.get()[i]);
    }
    return out;
}

Sink setSink(Sink s) {
    Sink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace engine::log
