// Checks what the leak checker of the test run sees at exit: one block that
// nothing refers to must be reported, and one that only a dynamic
// thread-local variable of a loaded library refers to must not be.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Sizes no other allocation of this program has, so the report names them.
constexpr std::size_t kLost = 12345, kHeld = 23456;

__attribute__((noinline)) void lose() {
    void* volatile p = std::malloc(kLost);
    p = nullptr;
    (void)p;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: leak-probe LIBRARY\n");
        return 2;
    }
    void* lib = dlopen(argv[1], RTLD_NOW);
    auto hold = lib ? reinterpret_cast<void (*)(void*)>(dlsym(lib, "holdInThreadLocal")) : nullptr;
    if (!hold) {
        std::fprintf(stderr, "leak-probe: %s\n", dlerror());
        return 2;
    }
    hold(std::malloc(kHeld));
    lose();
    return 0;
}
