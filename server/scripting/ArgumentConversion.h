// Command words and values as the command line types them, turned into a
// scripting command and its typed "data".
#pragma once

#include <SupportDefs.h>

#include <string>

class BMessage;

// The scripting command that a command word asks for: the words of the
// vocabulary ("set", "get", "count", "create" and "delete", any letter case)
// name the property that follows them; any other word is a property to
// execute.
uint32 CommandForWord(const char* word);

// Adds text to message under name: "yes" or "true" (any letter case) as bool
// true, "no" or "false" as bool false, a whole number that strtol with base 0
// reads to its end (the empty text reads as 0) as an int32 held to the 32-bit
// limits, and anything else as the string itself.
status_t AddConvertedValue(BMessage* message, const char* name, const char* text);

// The same for a value that names a file: when it stays a string and is a
// relative path name, it is made absolute against directory, the directory
// of whoever typed it. Without a directory (null or empty) it is left as it
// is.
status_t AddConvertedPathValue(BMessage* message, const char* name, const char* text,
                               const char* directory);

// True for the properties whose value names a file (DatabaseFile, Spam,
// Genuine, Evaluate, as the vocabulary gives them): a relative name there
// would be looked for in the server's directory instead of the user's.
bool TakesPathName(uint32 propertyNumber);

// path joined to directory; path itself when it is empty or absolute, or when
// there is no directory.
std::string AbsolutePathName(const char* path, const char* directory);
