// The steps of a safe save, and a seam that only tests use: a hook called at
// each step, which may fail the step (as a full disk would) or end the
// process there, to show what a save cut short leaves on disk.
#pragma once

#include <SupportDefs.h>

namespace BPrivate {

enum class SaveStep {
    Created,        // the temporary file exists, still empty
    Written,        // the content is written, not yet on the disk
    Synced,         // the temporary file is on the disk and closed
    BackupsShifted, // the backups moved one number up
    Linked,         // the current file is also the newest backup
    Renamed,        // the new file is in place
};

using SaveStepHook = status_t (*)(SaveStep step);

// Sets the hook (null for none) and gives the previous one.
SaveStepHook SetSaveStepHook(SaveStepHook hook);

// B_OK, or the failure that the hook makes of this step.
status_t ReachSaveStep(SaveStep step);

} // namespace BPrivate
