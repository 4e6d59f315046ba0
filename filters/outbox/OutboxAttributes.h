// The attributes through which the outbox meets the rest of the system: a
// message file waits in the source folder with "MAIL:flags" bit 0 set, may
// name its chain in "MAIL:chain", and receives the outcome in "MAIL:status".
#pragma once

#include <SupportDefs.h>
#include <TypeConstants.h>

namespace Outbox {

constexpr const char* kFlagsAttribute = "MAIL:flags";   // int32
constexpr const char* kChainAttribute = "MAIL:chain";   // int32, a chain ID
constexpr const char* kStatusAttribute = "MAIL:status"; // string with its NUL

constexpr int32 kWaitingFlag = 1;
constexpr int32 kSentFlags = 2;

} // namespace Outbox
