// Parses arbitrary bytes as a mail message and walks all of its parts
// depth-first, reading every header field, type and decoded body. Text must
// come out as UTF-8, the tree must stay within its nesting limit, and the
// header read on its own must match the message's.
#include <DataIO.h>
#include <MailComponent.h>
#include <MailContainer.h>
#include <MailMessage.h>
#include <TextComponent.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace Gullwing::Mail;

namespace {

void Check(bool condition) {
    if (!condition)
        abort();
}

// UTF-8 by the shape of its sequences (lead byte and continuation bytes).
bool IsUtf8(const unsigned char* text, size_t length) {
    size_t i = 0;
    while (i < length) {
        unsigned char lead = text[i];
        size_t extra = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            extra = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            extra = 3;
        else if (lead >= 0x80)
            return false;
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; k++) {
            if ((text[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

bool IsUtf8(const char* text) {
    return IsUtf8(reinterpret_cast<const unsigned char*>(text), strlen(text));
}

// Every field name with all of its values, in one string.
std::string ReadHeader(const Component& part) {
    std::string header;
    for (int32 i = 0; const char* name = part.HeaderAt(i); i++) {
        Check(IsUtf8(name));
        header += name;
        Check(part.HeaderField(name) != nullptr);
        for (int32 j = 0; const char* value = part.HeaderField(name, j); j++) {
            Check(IsUtf8(value));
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
        Check(IsUtf8(static_cast<const unsigned char*>(body.Buffer()), body.BufferLength()));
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
