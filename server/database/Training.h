// Teaching the word store by example messages.
#pragma once

// The string attribute that records how a file was trained:
// "MAIL:classification", holding "Spam" or "Genuine" with its NUL.
extern const char* const g_AttributeNameClassification;
