// Reading a command's value from a file or the standard input.
#include "ValueInput.h"

#include "ClientExit.h"

#include <FrameReader.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace client {

namespace {

// Reads the whole stream; refuses more than one message may carry between
// applications.
int ReadValue(FILE* stream, const char* name, std::string* value) {
    if (!ReadStream(stream, BPrivate::kMaxMessageText, value))
        return InputError(std::string("cannot read ") + name + ": " + strerror(errno));
    if (value->size() > BPrivate::kMaxMessageText)
        return InputError(std::string(name) + " is too large to send");
    // A string value ends at its first NUL byte, so one inside would cut
    // the text short without a word.
    const size_t nul = value->find('\0');
    if (nul != std::string::npos)
        return InputError(std::string(name) + " holds a NUL byte (at offset " +
                          std::to_string(nul) + "), which a string value cannot carry");
    return kSucceeded;
}

} // namespace

bool ReadStream(FILE* stream, size_t limit, std::string* bytes) {
    char buffer[65536];
    size_t got = 0;
    while (bytes->size() <= limit && (got = fread(buffer, 1, sizeof(buffer), stream)) > 0)
        bytes->append(buffer, got);
    return !ferror(stream);
}

int ReadValueSource(const Options& options, std::string* value) {
    if (options.source == ValueSource::StandardInput)
        return ReadValue(stdin, "the standard input", value);
    FILE* file = fopen(options.valueFile, "rb");
    if (file == nullptr)
        return InputError(std::string("cannot open ") + options.valueFile + ": " + strerror(errno));
    const int result = ReadValue(file, options.valueFile, value);
    fclose(file);
    return result;
}

} // namespace client
