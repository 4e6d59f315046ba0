// Parses arbitrary bytes as a mail message and walks all of its parts
// depth-first, reading every header field, type and decoded body. Text must
// come out as UTF-8, the tree must stay within its nesting limit, and the
// header read on its own must match the message's.
#include <DataIO.h>
#include <MailComponent.h>
#include <MailContainer.h>
#include <MailMessage.h>
#include <TextComponent.h>
#include <Utf8Text.h>

#include <cstdlib>
#include <string>

using namespace Gullwing::Mail;

namespace {

void Check(bool condition) {
    if (!condition)
        abort();
}

// Every field name with all of its values, in one string.
std::string ReadHeader(const Component& part) {
    std::string header;
    for (int32 i = 0; const char* name = part.HeaderAt(i); i++) {
        Check(BPrivate::IsValidUtf8(name));
        header += name;
        Check(part.HeaderField(name) != nullptr);
        for (int32 j = 0; const char* value = part.HeaderField(name, j); j++) {
            Check(BPrivate::IsValidUtf8(value));
            header += '\n';
            header += value;
        }
        header += '\n';
    }
    return header;
}

void Walk(Component* part, int level) {
    Check(level <= kMaxNestingLevel);
    if (part == nullptr)
        return;
    ReadHeader(*part);
    BMimeType type;
    Check(part->MIMEType(&type) == B_OK);
    Check(type.InitCheck() == B_NO_INIT || type.IsValid());
    BMallocIO body;
    body.SetBlockSize(16384);
    status_t status = part->GetDecodedData(&body);
    Check(status == B_OK);
    if (dynamic_cast<TextComponent*>(part) != nullptr)
        Check(BPrivate::IsValidUtf8(
            std::string_view(static_cast<const char*>(body.Buffer()), body.BufferLength())));
    if (auto* container = dynamic_cast<Container*>(part)) {
        for (int32 i = 0; i < container->CountComponents(); i++) {
            Component* sub = container->GetComponent(i);
            Check(sub != nullptr);
            Walk(sub, level + 1);
        }
        Check(container->GetComponent(container->CountComponents()) == nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BMemoryIO stream(static_cast<const void*>(data), size);
    Message message;
    status_t status = message.SetToRFC822(&stream, 0xFFFFFFFF, true);
    Check(status <= 0);

    stream.Seek(0, SEEK_SET);
    Component header;
    status_t headerStatus = header.SetToRFC822(&stream, 0xFFFFFFFF, true);
    Check(headerStatus <= 0);
    if (status != B_OK) {
        Check(message.CountComponents() == 0 && message.HeaderAt(0) == nullptr);
        return 0;
    }
    Check(headerStatus == B_OK && ReadHeader(header) == ReadHeader(message));
    Walk(&message, 0);
    return 0;
}
