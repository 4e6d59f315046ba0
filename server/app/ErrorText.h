// The error text buffer that the server's operations fill when they fail.
#pragma once

#include <cstddef>

// Every caller of an operation that can fail supplies this many bytes.
constexpr size_t g_ErrorTextSize = 2048;

// The name that error texts give a message held in memory.
constexpr const char* g_MemoryBufferName = "Memory Buffer";

// A name to quote in an error text: the name itself, or "" for none.
inline const char* NameOrEmpty(const char* name) {
    return name != nullptr ? name : "";
}

// Formats into errorMessage, cutting a text that does not fit.
[[gnu::format(printf, 2, 3)]] void SetErrorText(char* errorMessage, const char* format, ...);
