// ChainCallback: told the outcome of one message once it has passed its
// chain. A filter registers one with the ChainRunner while it handles the
// message; the runner owns it from then on and deletes it after the call.
#pragma once

#include <SupportDefs.h>

namespace Gullwing::Mail {

// The outcome of one message: kMessageSent, or any other value (the status
// that made it fail) when it was not sent.
typedef int32 MDStatus;
constexpr MDStatus kMessageSent = 1;

class ChainCallback {
public:
    virtual ~ChainCallback();
    virtual void Callback(MDStatus result) = 0;
};

} // namespace Gullwing::Mail
