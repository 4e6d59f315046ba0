// Tokenizing a message by its parts, in one of the tokenize modes that read
// parts, as CWKApp::TokenizeParts does.
#pragma once

#include "WordSet.h"

#include <DataIO.h>

// Which readers may take a message. A message of the plainest form (see
// SimpleTextMessage) is read from its bytes, far faster than through the
// mail kit's parser and with the same words; MailKitOnly keeps every
// message to the parser, so that tests can compare the two.
enum class PartReaders { AnyFitting, MailKitOnly };

// delimiters: the 128-byte table of CWKApp::m_WordDelimiters. The words go
// into words; on failure errorMessage says why.
status_t TokenizeMessageParts(BPositionIO* stream, TokenizeModes mode, const char* delimiters,
                              const char* optionalFileName, WordSet& words, char* errorMessage,
                              PartReaders readers = PartReaders::AnyFitting);

// The Precise profile's words: those of every text part, HTML without its
// markup, and of the tagged header fields (TaggedHeaderFields), the case of
// every word kept and words without a letter left out.
status_t TokenizePreciseMessage(BPositionIO* stream, const char* delimiters,
                                const char* optionalFileName, WordSet& words, char* errorMessage,
                                PartReaders readers = PartReaders::AnyFitting);
