// The shape of a parsed message: which GMime objects lie directly below one,
// and how deep the tree goes.
#pragma once

#include "MailMessage.h"

#include <gmime/gmime.h>

#include <vector>

namespace Gullwing::Mail {

// The objects directly below object, in order: a message's body, a
// multipart's parts, an attached message's message. Empty for a leaf part.
std::vector<GMimeObject*> SubPartsOf(GMimeObject* object);

// True when no object lies deeper below root than kMaxNestingLevel levels
// (each object is one level below the one that holds it).
// Walks the tree without recursion.
bool IsWithinNestingLimit(GMimeObject* root);

} // namespace Gullwing::Mail
