// Evaluating a message file, which then carries its spam ratio as an
// attribute, and a message held in memory.
#pragma once

#include <SupportDefs.h>

class BNode;

// The float attribute that holds a file's spam ratio: "MAIL:ratio_spam".
extern const char* const g_AttributeNameSpamRatio;

// Removes one leading spam tag ("[Spam ...] ") from the node's MAIL:subject
// attribute. A subject that is missing, too long or not tagged stays as it
// is, and that counts as success.
status_t RemoveSpamPrefixFromSubjectAttribute(BNode* node);
