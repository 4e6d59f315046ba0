// Single launch: the running application's claim on its signature. The
// claim is the listening socket named after the signature; a copy started
// while another holds it hands its launch over instead. The check and the
// claim happen under an exclusive lock on a file beside the socket, so that
// copies started at the same moment end with exactly one server.
#pragma once

#include <SupportDefs.h>

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class BMessage;

namespace BPrivate {

class AppRegistration {
public:
    // Claims signature for this process; or, when a copy runs already, hands
    // it the launch messages and returns B_ALREADY_RUNNING. A socket that
    // nobody listens on any more is replaced. A copy that is quitting refuses
    // the launch; the claim is tried again until it has gone, and
    // B_SHUTTING_DOWN comes back when it does not go. Any other failure
    // leaves in *failure what failed, with the path concerned.
    static status_t Claim(const char* signature, const std::vector<BMessage>& launch,
                          std::unique_ptr<AppRegistration>* registration, std::string* failure);

    // Gives the claim up: the socket closes and goes away.
    ~AppRegistration();

private:
    AppRegistration(std::string socketPath, std::string lockPath, dev_t device, ino_t inode)
        : m_SocketPath(std::move(socketPath)), m_LockPath(std::move(lockPath)), m_Device(device),
          m_Inode(inode) {}

    std::string m_SocketPath;
    std::string m_LockPath;
    dev_t m_Device;
    ino_t m_Inode;
};

} // namespace BPrivate
