// The list of the windows, guarded by a mutex that is never held while a
// window is locked or waited for.
#include "WindowRegistry.h"

#include "Looper.h"

#include <mutex>

namespace BPrivate {

namespace {

std::mutex s_Mutex;

// Never destroyed, so that windows left at exit can still leave it.
std::vector<WindowRegistry::Entry>& Entries() {
    static auto* entries = new std::vector<WindowRegistry::Entry>;
    return *entries;
}

} // namespace

void WindowRegistry::Add(BWindow* window, BLooper* looper) {
    const BMessenger messenger(looper);
    std::lock_guard guard(s_Mutex);
    Entries().push_back({window, messenger});
}

void WindowRegistry::Remove(BWindow* window) {
    std::lock_guard guard(s_Mutex);
    std::erase_if(Entries(), [window](const Entry& entry) { return entry.window == window; });
}

std::vector<WindowRegistry::Entry> WindowRegistry::Windows() {
    std::lock_guard guard(s_Mutex);
    return Entries();
}

} // namespace BPrivate
