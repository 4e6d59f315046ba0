// For tests of the fallback runtime directory: on a machine that gives the
// user a private directory under /run/user, the rule picks that one first
// whenever the session's directory is not usable, so such a test cannot run.
#pragma once

#include <RuntimeDirectory.h>

#include <string>
#include <unistd.h>

namespace testing_support {

inline bool UserRunDirectoryIsThere() {
    const BPrivate::RuntimePlaces places = BPrivate::EnvironmentRuntimePlaces();
    return BPrivate::CheckPrivateDirectory(places.userRunBase + "/" + std::to_string(geteuid())) ==
           B_OK;
}

} // namespace testing_support
