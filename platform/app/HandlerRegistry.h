// Tokens that name handlers to messengers and to queued messages. They keep a
// token rather than a pointer, so that they find out when the handler is
// gone instead of reaching freed memory. A looper's token also finds its port.
#pragma once

#include <SupportDefs.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

class BHandler;
class BLooper;

namespace BPrivate {

class LooperPort;

constexpr int32 kNoToken = -1;

class HandlerRegistry {
public:
    // The one registry of the process. It is never destroyed, so that
    // handlers that outlive the static objects can still leave it.
    static HandlerRegistry& Default();

    int32 Add(BHandler* handler);
    void Remove(BHandler* handler);
    int32 TokenOf(const BHandler* handler) const; // kNoToken when unknown

    void SetPort(int32 token, std::shared_ptr<LooperPort> port);
    void RemovePort(int32 token);
    std::shared_ptr<LooperPort> PortOf(int32 token) const;
    // Found by the looper's address alone, which is compared but never
    // followed: the looper may be gone already.
    std::shared_ptr<LooperPort> PortOf(const BLooper* looper) const;

    // The handler with that token while it is attached to looper; null when
    // it is gone or elsewhere. Called in the looper's thread, under its lock.
    BHandler* HandlerIn(int32 token, const BLooper* looper) const;
    bool Contains(int32 token) const;

    // The application's looper, kNoToken while there is none.
    void SetApplicationToken(int32 token) { m_Application = token; }
    int32 ApplicationToken() const { return m_Application; }

private:
    struct Entry {
        BHandler* handler;
        std::shared_ptr<LooperPort> port; // loopers only
    };

    mutable std::mutex m_Mutex;
    int32 m_NextToken = 1; // 0 names the application in messages from other processes
    std::unordered_map<int32, Entry> m_Entries;
    std::unordered_map<const BHandler*, int32> m_Tokens;
    std::atomic<int32> m_Application{kNoToken};
};

} // namespace BPrivate
