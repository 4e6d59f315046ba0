// The about box: what the program does, whose ideas it builds on, its
// release terms and which build is running.
#include "CWKApp.h"

#include <Alert.h>

namespace {

// Adjacent literals are joined into one string by the compiler, so CHAFFWICK_REVISION must itself
// expand to a string literal. The date and time are those of compiling this source file, and stay
// the same when only other files are rebuilt.
constexpr const char* kAboutText =
    "ChaffwickServer\n\n"
    "This program classifies e-mail messages as spam (unwanted junk mail) or as genuine mail "
    "with a Bayesian statistical approach.  A filter add-on for the mail daemon can then "
    "filter your mail with the statistics collected earlier.\n\n"
    "The idea of giving every word a spam probability, worked out from how often it shows up "
    "in spam and in genuine mail, comes from Paul Graham.\n\n"
    "The improved method of combining the probabilities of a message's words, and the "
    "chi-squared scoring method, come from Gary Robinson.\n\n"
    "The icons were designed by the Chaffwick developers.\n\n"
    "Chaffwick is released under the MIT licence.\n\n"
    "Revision " CHAFFWICK_REVISION ".\n"
    "Compiled on " __DATE__ " at " __TIME__ ".";

} // namespace

void CWKApp::AboutRequested() {
    // Allocated with new because a BAlert deletes itself once Go has finished, so the pointer must
    // not be used after that call.
    BAlert* alert =
        new BAlert("About", kAboutText, "Done", nullptr, nullptr, B_WIDTH_AS_USUAL, B_INFO_ALERT);
    // Button 0 is "Done", the only one given a label, so Escape closes the box too.
    alert->SetShortcut(0, B_ESCAPE);
    alert->Go();
}
