// The application signature of ChaffwickServer: single launch finds the
// running copy by it, and scripting clients address the server with it.
#pragma once

inline constexpr const char* g_CWKAppSignature = "application/x-vnd.quillmoss.ChaffwickServer";
