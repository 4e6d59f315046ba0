// A readable dump of a message: its what-code, then one line per item with the
// field's name and type, nested messages indented below their item.
#include "Message.h"

#include <FormatText.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Nested messages deeper than this are not expanded, so that a hostile
// message cannot exhaust the stack.
constexpr int kMaxDepth = 32;
// Longest part of an item of unlisted type that is shown; AppendRaw still prints the full byte
// count first.
constexpr size_t kMaxRawBytes = 32;

// Covers plain ASCII from space to tilde, whatever the locale. Bytes with the high bit set fail
// whether char is signed or unsigned: as negative values they are below 0x20, as positive ones
// above 0x7e.
bool IsPrintable(char c) {
    return c >= 0x20 && c < 0x7f;
}

void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Formats into a fixed 128-byte buffer, so it is meant for numbers and short fixed text. Names and
// strings have no such bound and go through AppendQuoted instead.
void AppendFormat(std::string& out, const char* format, ...) {
    char buffer[128];
    va_list arguments;
    va_start(arguments, format);
    BPrivate::FormatTextV(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    out += buffer;
}

// A four-character code as 'ABCD' when all four are printable, else in hex.
void AppendCode(std::string& out, uint32 code, bool quoted) {
    // The highest byte comes first, so 0x41424344 reads ABCD; a small code such as 1 has
    // unprintable bytes and falls back to 0x00000001.
    const char chars[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    for (char c : chars) {
        if (!IsPrintable(c)) {
            AppendFormat(out, "0x%08" PRIx32, code);
            return;
        }
    }
    if (quoted)
        out += '\'';
    out.append(chars, 4);
    if (quoted)
        out += '\'';
}

void AppendQuoted(std::string& out, const char* text, size_t length) {
    out += '"';
    for (size_t i = 0; i < length; i++) {
        const char c = text[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (IsPrintable(c) || (c & 0x80) != 0) {
            // Bytes with the high bit set pass unchanged, which keeps multi-byte UTF-8 characters
            // readable.
            out += c;
        } else {
            AppendFormat(out, "\\x%02x", unsigned(uint8(c)));
        }
    }
    out += '"';
}

void AppendRaw(std::string& out, const uint8* bytes, size_t size) {
    AppendFormat(out, "%zu bytes:", size);
    for (size_t i = 0; i < size && i < kMaxRawBytes; i++)
        AppendFormat(out, " %02x", unsigned(bytes[i]));
    if (size > kMaxRawBytes)
        out += " ...";
}

// Copies the value out because item bytes need not be aligned for T. The caller must have at least
// sizeof(T) bytes at data.
template <typename T> T ValueOf(const void* data) {
    T value;
    memcpy(&value, data, sizeof(T));
    return value;
}

// Declared ahead because the calls form a cycle: AppendMessage, AppendValue, AppendNested and
// back.
void AppendMessage(std::string& out, const BMessage& message, int depth);

void AppendNested(std::string& out, const char* bytes, size_t size, int depth) {
    BMessage nested;
    // The outermost message has depth 0, so 31 levels below it are expanded. Testing the depth
    // first also avoids unflattening a message that will not be shown.
    if (depth >= kMaxDepth)
        out += "(nested too deeply)";
    else if (nested.Unflatten(bytes, size) != B_OK)
        AppendFormat(out, "(unreadable message, %zu bytes)", size);
    else
        AppendMessage(out, nested, depth);
}

void AppendValue(std::string& out, type_code type, const void* data, size_t size, int depth) {
    const char* text = static_cast<const char*>(data);
    switch (type) {
    case B_STRING_TYPE:
    case B_REF_TYPE:
        // Leaves out the NUL that ends these items. The size must be at least 1, since 0 would
        // wrap around to a huge length.
        AppendQuoted(out, text, size - 1);
        break;
    case B_BOOL_TYPE:
        // Read as a byte, because loading a bool from a byte other than 0 or 1 is undefined.
        out += ValueOf<uint8>(data) != 0 ? "true" : "false";
        break;
    case B_INT8_TYPE:
        AppendFormat(out, "%d", int(ValueOf<int8>(data)));
        break;
    case B_INT16_TYPE:
        AppendFormat(out, "%d", int(ValueOf<int16>(data)));
        break;
    case B_INT32_TYPE:
        AppendFormat(out, "%" PRId32, ValueOf<int32>(data));
        break;
    case B_INT64_TYPE:
        AppendFormat(out, "%" PRId64, ValueOf<int64>(data));
        break;
    case B_UINT8_TYPE:
        AppendFormat(out, "%u", unsigned(ValueOf<uint8>(data)));
        break;
    case B_UINT16_TYPE:
        AppendFormat(out, "%u", unsigned(ValueOf<uint16>(data)));
        break;
    case B_UINT32_TYPE:
        AppendFormat(out, "%" PRIu32, ValueOf<uint32>(data));
        break;
    case B_UINT64_TYPE:
        AppendFormat(out, "%" PRIu64, ValueOf<uint64>(data));
        break;
    case B_FLOAT_TYPE:
        AppendFormat(out, "%g", double(ValueOf<float>(data)));
        break;
    case B_DOUBLE_TYPE:
        AppendFormat(out, "%g", ValueOf<double>(data));
        break;
    case B_POINTER_TYPE:
        AppendFormat(out, "0x%" PRIx64, ValueOf<uint64>(data));
        break;
    case B_POINT_TYPE:
        AppendFormat(out, "(%g, %g)", double(ValueOf<float>(text)),
                     double(ValueOf<float>(text + 4)));
        break;
    case B_MESSAGE_TYPE:
        AppendNested(out, text, size, depth + 1);
        break;
    default:
        AppendRaw(out, static_cast<const uint8*>(data), size);
        break;
    }
}

void AppendIndent(std::string& out, int depth) {
    out.append(size_t(depth) * 4, ' ');
}

void AppendMessage(std::string& out, const BMessage& message, int depth) {
    out += "BMessage(";
    AppendCode(out, message.what, true);
    out += ") {\n";
    char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
        for (int32 j = 0; j < count; j++) {
            const void* data = nullptr;
            ssize_t size = 0;
            message.FindData(name, type, j, &data, &size);
            AppendIndent(out, depth + 1);
            AppendQuoted(out, name, strlen(name));
            out += " (";
            AppendCode(out, type, false);
            out += ")";
            if (count > 1)
                AppendFormat(out, "[%" PRId32 "]", j);
            out += ": ";
            // Passes this message's own depth; the message case adds one. An item at depth 0 is
            // indented 4 spaces, the items of a message nested in it 8, and that message's closing
            // brace 4, in line with its item.
            AppendValue(out, type, data, size_t(size), depth);
            out += '\n';
        }
    }
    // No newline follows the brace: the item loop ends the line of a nested message, and
    // PrintToStream that of the outermost.
    AppendIndent(out, depth);
    out += "}";
}

} // namespace

// Builds the whole dump in memory and writes it with one call, then flushes so that it appears at
// once even when the output is buffered.
void BMessage::PrintToStream() const {
    std::string out;
    AppendMessage(out, *this, 0);
    out += '\n';
    fwrite(out.data(), 1, out.size(), stdout);
    fflush(stdout);
}
