// The error text buffer that the server's operations fill when they fail.
#pragma once

#include <cstddef>

// Every caller of an operation that can fail supplies this many bytes.
constexpr size_t g_ErrorTextSize = 2048;

// Formats into errorMessage, cutting a text that does not fit.
[[gnu::format(printf, 2, 3)]] void SetErrorText(char* errorMessage, const char* format, ...);
