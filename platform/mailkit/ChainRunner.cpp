// ChainRunner: the callbacks of the message at hand.
#include "ChainRunner.h"

namespace Gullwing::Mail {

ChainRunner::ChainRunner(Gullwing::Mail::Chain* chain) : m_Chain(chain) {}

ChainRunner::~ChainRunner() = default;

void ChainRunner::RegisterMessageCallback(ChainCallback* callback) {
    if (callback != nullptr)
        m_Pending.emplace_back(callback);
}

void ChainRunner::ReportMessageResult(MDStatus result) {
    // A callback may register another; that one belongs to the next message.
    Report(TakeMessageCallbacks(), result);
}

ChainRunner::CallbackList ChainRunner::TakeMessageCallbacks() {
    CallbackList taken;
    taken.swap(m_Pending);
    return taken;
}

void ChainRunner::Report(CallbackList callbacks, MDStatus result) {
    for (auto& callback : callbacks)
        callback->Callback(result);
}

} // namespace Gullwing::Mail
