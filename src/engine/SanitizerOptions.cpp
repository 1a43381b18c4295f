// Sanitizer builds only: defaults compiled into every executable that links
// the engine, so a test binary started by hand checks like one under ctest.
// ASAN_OPTIONS from the environment still adds to them and wins.

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ASAN 1
#endif
#endif

#ifdef VELMORA_ASAN
// The run-time's hook on __tls_get_addr (GCC 12, LLVM up to 16) takes a dynamic
// thread-local block that happens to start 16 bytes into a page for the layout
// of glibc before 2.25 and reads a range from the two words in front of it.
// The GL driver's blocks land there depending on the process's memory layout,
// and the leak check at exit then dies scanning that range ("Tracer caught
// signal 11"). Without the hook nothing goes unscanned: glibc allocates those
// blocks with malloc and points to each from the thread's vector of them, so
// the leak check reaches them like any other heap block.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif
