// A library loaded at run time whose thread-local variable lives in a
// dynamic thread-local block, the kind the GL driver has (too large for the
// spare room of the static block that glibc would otherwise use).

thread_local void* held[2048];

extern "C" void holdInThreadLocal(void* p) { held[1000] = p; }
