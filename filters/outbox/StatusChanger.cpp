// StatusChanger: the attribute writes of one message's outcome.
#include "StatusChanger.h"

#include "OutboxAttributes.h"

#include <Node.h>

#include <utility>

namespace {

// sizeWithNul counts the terminating NUL, as sizeof on a literal does: 5 for "Sent", 6 for
// "Error".
void WriteStatus(BNode& node, const char* text, size_t sizeWithNul) {
    node.WriteAttr(Outbox::kStatusAttribute, B_STRING_TYPE, 0, text, sizeWithNul);
}

} // namespace

StatusChanger::StatusChanger(entry_ref ref) : m_MessageRef(std::move(ref)) {}

void StatusChanger::Callback(Gullwing::Mail::MDStatus result) {
    BNode node(&m_MessageRef);
    if (result == Gullwing::Mail::kMessageSent) {
        const int32 flags = Outbox::kSentFlags;
        // Replaces the whole value, so the waiting bit goes too: 2 & kWaitingFlag is 0, and
        // DiskProducer::IsQueued passes the file over in later scans.
        node.WriteAttr(Outbox::kFlagsAttribute, B_INT32_TYPE, 0, &flags, sizeof(flags));
        WriteStatus(node, "Sent", sizeof("Sent"));
    } else {
        WriteStatus(node, "Error", sizeof("Error"));
    }
}
