// The thread sanitizer's defaults for tests that run Qt: Qt's own threads
// (the raster painter's helpers, the file dialog's) meet through futexes in
// the uninstrumented Qt libraries, which the sanitizer cannot see, so it is
// told to judge only the memory accesses of instrumented code. Flags given in
// TSAN_OPTIONS still apply.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1";
}
#endif
#endif
