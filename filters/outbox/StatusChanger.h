// StatusChanger: records on a queued message file whether its chain sent
// it: flags 2 (sent, no longer waiting) and status "Sent", or status "Error"
// with the flags left as they were, so that the next run queues it again.
// Write errors are not reported: the file may be gone by then.
#pragma once

#include <ChainCallback.h>
#include <Entry.h>

class StatusChanger : public Gullwing::Mail::ChainCallback {
public:
    explicit StatusChanger(entry_ref ref);

    void Callback(Gullwing::Mail::MDStatus result) override;

private:
    entry_ref m_MessageRef;
};
