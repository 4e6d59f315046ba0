// ChainCallback: out of line so that its table lives in the mail kit.
#include "ChainCallback.h"

namespace Gullwing::Mail {

ChainCallback::~ChainCallback() = default;

} // namespace Gullwing::Mail
