/*
 * Turns fixtures and in-memory bytes into parsed messages and flattens a part tree into a list the
 * tests can compare. Walk starts at level 0 and records each part's kind, type and decoded text
 * before descending into its sub-parts. Decoding failures are not recorded there; only
 * DecodedText's optional status shows them.
 */
#include "MailTestSupport.h"

#include "TestEnvironment.h"

#include <MIMEMultipartContainer.h>
#include <MailContainer.h>
#include <TextComponent.h>

#include <utility>

using namespace Gullwing::Mail;

namespace mail_test {

std::string Fixture(const std::string& name) {
    return testing_support::ReadWholeFile(std::string(MAILKIT_FIXTURE_DIR) + "/" + name);
}

ParsedBytes::ParsedBytes(std::string text)
    : bytes(std::move(text)), stream(static_cast<const void*>(bytes.data()), bytes.size()),
      status(message.SetToRFC822(&stream, 0xFFFFFFFF, true)) {}

std::string DecodedText(Component* part, status_t* status) {
    BMallocIO buffer;
    status_t result = part->GetDecodedData(&buffer);
    if (status != nullptr)
        *status = result;
    return std::string(static_cast<const char*>(buffer.Buffer()), buffer.BufferLength());
}

std::string TypeOf(Component* part) {
    BMimeType type;
    part->MIMEType(&type);
    return type.Type() != nullptr ? type.Type() : "";
}

// The order of the casts matters: Message and MIMEMultipartContainer are Containers too, so
// testing Container first would hide both.
std::string KindOf(Component* part) {
    if (dynamic_cast<Message*>(part) != nullptr)
        return "Message";
    if (dynamic_cast<MIMEMultipartContainer*>(part) != nullptr)
        return "Multipart";
    if (dynamic_cast<Container*>(part) != nullptr)
        return "Container";
    if (dynamic_cast<TextComponent*>(part) != nullptr)
        return "Text";
    return "Leaf";
}

namespace {

// A part is added before its children, so a parent always precedes them in the list, one level
// lower in number.
void WalkFrom(Component* part, int level, std::vector<VisitedPart>* parts) {
    parts->push_back({level, KindOf(part), TypeOf(part), DecodedText(part)});
    if (auto* container = dynamic_cast<Container*>(part)) {
        for (int32 i = 0; i < container->CountComponents(); i++)
            WalkFrom(container->GetComponent(i), level + 1, parts);
    }
}

} // namespace

std::vector<VisitedPart> Walk(Component* root) {
    std::vector<VisitedPart> parts;
    WalkFrom(root, 0, &parts);
    return parts;
}

} // namespace mail_test
