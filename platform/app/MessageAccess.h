// The messaging code's access to the private parts of BMessage: where its
// reply goes and the flags that delivery sets.
#pragma once

#include "Message.h"

#include <memory>

namespace BPrivate {

class MessageAccess {
public:
    static const std::shared_ptr<ReplyTarget>& Target(const BMessage& message) {
        return message.m_ReplyTarget;
    }
    static void SetTarget(BMessage& message, std::shared_ptr<ReplyTarget> target) {
        message.m_ReplyTarget = std::move(target);
    }
    static void SetIsReply(BMessage& message, bool isReply) { message.m_IsReply = isReply; }
    static void SetWasDelivered(BMessage& message, bool delivered) {
        message.m_WasDelivered = delivered;
    }
};

} // namespace BPrivate
