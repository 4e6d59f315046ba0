// Helpers of the mail kit tests: fixture messages, parsing from memory, and a
// depth-first walk over the parts as the tokenizer makes it.
#pragma once

#include <DataIO.h>
#include <MailComponent.h>
#include <MailMessage.h>

#include <memory>
#include <string>
#include <vector>

namespace mail_test {

// The bytes of a file in tests/mailkit/fixtures.
std::string Fixture(const std::string& name);

// A message parsed from bytes held in memory.
struct ParsedBytes {
    explicit ParsedBytes(std::string text);
    std::string bytes;
    BMemoryIO stream;
    Gullwing::Mail::Message message;
    status_t status;
};

// The decoded body of a part as a string; the status goes to *status.
std::string DecodedText(Gullwing::Mail::Component* part, status_t* status = nullptr);

// The part's MIME type, "" when unset.
std::string TypeOf(Gullwing::Mail::Component* part);

// "Message", "Multipart", "Container", "Text" or "Leaf".
std::string KindOf(Gullwing::Mail::Component* part);

// One part met on the walk.
struct VisitedPart {
    int level;
    std::string kind;
    std::string type;
    std::string text; // the decoded body
};

// Every part below and including root, depth-first in sub-part order.
std::vector<VisitedPart> Walk(Gullwing::Mail::Component* root);

} // namespace mail_test
