// ChainRunner: what a filter sees of the run of its chain. The daemon puts
// a pointer to it into every filter's settings as "chain_runner". Filters
// ask it for the chain and register callbacks for the message at hand; the
// daemon reports each message's outcome, which calls and then deletes the
// callbacks registered since the last report, in the order they came. A
// daemon that learns the outcome later takes the callbacks out and reports
// to them itself.
#pragma once

#include "ChainCallback.h"

#include <memory>
#include <vector>

namespace Gullwing::Mail {

class Chain;

class ChainRunner {
public:
    explicit ChainRunner(Gullwing::Mail::Chain* chain);
    ~ChainRunner(); // deletes callbacks that never heard an outcome
    ChainRunner(const ChainRunner&) = delete;
    ChainRunner& operator=(const ChainRunner&) = delete;

    Gullwing::Mail::Chain* Chain() const { return m_Chain; }
    // Takes the callback over; a null callback is ignored.
    void RegisterMessageCallback(ChainCallback* callback);

    typedef std::vector<std::unique_ptr<ChainCallback>> CallbackList;

    // For the daemon: the message at hand is done with result.
    void ReportMessageResult(MDStatus result);
    // For the daemon: the callbacks of the message at hand, to be told later.
    CallbackList TakeMessageCallbacks();
    // Tells each callback the result, in order, then deletes them.
    static void Report(CallbackList callbacks, MDStatus result);
    int32 CountPendingCallbacks() const { return static_cast<int32>(m_Pending.size()); }

private:
    Gullwing::Mail::Chain* m_Chain;
    CallbackList m_Pending;
};

} // namespace Gullwing::Mail
