// The work to do when main returns; see ProgramEnd.h.
#include "ProgramEnd.h"

#include <mutex>
#include <vector>

namespace BPrivate {

namespace {

struct EndWork {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

// Never destroyed: work may be added or run while the exit handlers run.
EndWork& Work() {
    static EndWork* work = new EndWork;
    return *work;
}

} // namespace

void AtProgramEnd(std::function<void()> work) {
    EndWork& end = Work();
    std::lock_guard lock(end.mutex);
    end.work.push_back(std::move(work));
}

void RunProgramEnd() {
    std::vector<std::function<void()>> work;
    {
        EndWork& end = Work();
        std::lock_guard lock(end.mutex);
        work.swap(end.work);
    }
    for (auto step = work.rbegin(); step != work.rend(); ++step) {
        (*step)();
    }
}

} // namespace BPrivate
