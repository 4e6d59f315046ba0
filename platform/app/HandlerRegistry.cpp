/*
 * Keeps two maps in step under one mutex: from token to handler and port, and from handler address
 * to token. Handlers enter when constructed and leave when destroyed; a looper also stores its
 * port under its token and withdraws it first. Ports are handed out as shared pointers, so one
 * that was looked up stays alive after the mutex is released, even if its looper goes.
 */
#include "HandlerRegistry.h"

#include "Looper.h"

namespace BPrivate {

HandlerRegistry& HandlerRegistry::Default() {
    static HandlerRegistry* registry = new HandlerRegistry;
    return *registry;
}

int32 HandlerRegistry::Add(BHandler* handler) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    // Remove gives no token back for reuse, so an old token does not come to name a newer handler.
    const int32 token = m_NextToken++;
    m_Entries[token] = Entry{handler, nullptr};
    m_Tokens[handler] = token;
    return token;
}

void HandlerRegistry::Remove(BHandler* handler) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    const auto found = m_Tokens.find(handler);
    if (found == m_Tokens.end())
        return;
    m_Entries.erase(found->second);
    m_Tokens.erase(found);
}

int32 HandlerRegistry::TokenOf(const BHandler* handler) const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    const auto found = m_Tokens.find(handler);
    return found != m_Tokens.end() ? found->second : kNoToken;
}

void HandlerRegistry::SetPort(int32 token, std::shared_ptr<LooperPort> port) {
    std::lock_guard<std::mutex> guard(m_Mutex);
    const auto found = m_Entries.find(token);
    if (found != m_Entries.end())
        found->second.port = std::move(port);
}

void HandlerRegistry::RemovePort(int32 token) {
    // Only the port goes; the entry stays until Remove. In between, PortOf gives null while
    // Contains is still true.
    SetPort(token, nullptr);
}

std::shared_ptr<LooperPort> HandlerRegistry::PortOf(int32 token) const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    const auto found = m_Entries.find(token);
    return found != m_Entries.end() ? found->second.port : nullptr;
}

std::shared_ptr<LooperPort> HandlerRegistry::PortOf(const BLooper* looper) const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    const auto token = m_Tokens.find(static_cast<const BHandler*>(looper));
    if (token == m_Tokens.end())
        return nullptr;
    // The token is sure to be found, as Add and Remove change both maps under the same lock.
    return m_Entries.at(token->second).port;
}

BHandler* HandlerRegistry::HandlerIn(int32 token, const BLooper* looper) const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    const auto found = m_Entries.find(token);
    // Remove needs this mutex too, and ~BHandler calls it, so the handler's fields still exist
    // while Looper() is read.
    if (found == m_Entries.end() || found->second.handler->Looper() != looper)
        return nullptr;
    return found->second.handler;
}

bool HandlerRegistry::Contains(int32 token) const {
    std::lock_guard<std::mutex> guard(m_Mutex);
    return m_Entries.count(token) != 0;
}

} // namespace BPrivate
