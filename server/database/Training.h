// Teaching the word store by example messages.
#pragma once

// The string attribute that records how a file was trained:
// "MAIL:classification", holding "Spam" or "Genuine" with its NUL.
// Defined here so that the scripting client, which links none of the server,
// writes it as training does.
inline constexpr const char* g_AttributeNameClassification = "MAIL:classification";
