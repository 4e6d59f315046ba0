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
    std::vector<std::unique_ptr<ChainCallback>> done;
    done.swap(m_Pending);
    for (auto& callback : done)
        callback->Callback(result);
}

} // namespace Gullwing::Mail
