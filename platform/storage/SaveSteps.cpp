/*
 * Keeps one process-wide hook in an atomic pointer; ReachSaveStep loads it once, so it cannot turn
 * null between test and call.
 */
#include "SaveSteps.h"

#include <atomic>

namespace {

std::atomic<BPrivate::SaveStepHook> s_Hook{nullptr};

} // namespace

namespace BPrivate {

SaveStepHook SetSaveStepHook(SaveStepHook hook) {
    return s_Hook.exchange(hook);
}

status_t ReachSaveStep(SaveStep step) {
    const SaveStepHook hook = s_Hook.load();
    return hook != nullptr ? hook(step) : B_OK;
}

} // namespace BPrivate
