// The thread sanitizer's view of Qt, for every program and test that runs the
// interface kit (the runtime looks for this function in the executable, so
// each one compiles this file in). Qt is not built with
// the sanitizer, so it cannot see Qt's own locks, and the memory that Qt's
// painting threads hand one another (Qt paints large images in parallel)
// looks unguarded. What Qt's libraries allocate, free and copy is left out;
// every access of the kit's own code is still checked.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libQt6DBus.so.6\n"
           "called_from_lib:libQt6XcbQpa.so.6\n"
           // Qt's threads hand one another the event descriptors that wake
           // their event loops (GLib's) without a step the sanitizer sees.
           "race:eventfd\n"
           // A functor queued for Qt's thread is made on the caller's and
           // freed on Qt's, handed over through Qt's event queue.
           "race:QtPrivate::QFunctorSlotObject\n"
           // libxcb takes its two locks in either order while Qt talks to
           // the X server, which the sanitizer calls a lock-order inversion.
           "deadlock:libxcb.so.1\n";
}
#endif
#endif
