// Evaluating a message file, which then carries its spam ratio as an
// attribute, and a message held in memory.
#pragma once

#include "SpamEvaluation.h"
#include "WordSet.h"

#include <SupportDefs.h>

class BFile;
class BMessage;
class BNode;
class CWKApp;

// The float attribute that holds a file's spam ratio: "MAIL:ratio_spam".
extern const char* const g_AttributeNameSpamRatio;

// Removes one leading spam tag ("[Spam ...] ") from the node's MAIL:subject
// attribute. A subject that is missing, too long or not tagged stays as it
// is, and that counts as success.
status_t RemoveSpamPrefixFromSubjectAttribute(BNode* node);

// Evaluates the message in the open file at pathName from its words and
// their records, already at hand, and marks the file as CWKApp::EvaluateFile
// does.
status_t EvaluateFileWords(const CWKApp& app, BFile& file, const char* pathName,
                           const WordSet& words, const WordRecords& records, BMessage* replyMessage,
                           char* errorMessage);
