// Starting ChaffwickServer for a client that found none running: in server
// mode, detached from the client (a session of its own, standard input from
// /dev/null, none of the client's descriptors, signals at their defaults,
// the root folder as its working directory) and quiet (CHAFFWICK_QUIET=1:
// no usage text), its standard output and error appended to
// ChaffwickServer.log in the client's folder of the XDG state directory.
//
// Clients that find no server at once start one between them: a start is
// made only under an exclusive lock on a file in the runtime directory,
// after looking once more for a server that another client started while
// this one waited for the lock, and the lock is held until the new server
// answers. The wait for the answer is bounded (10 seconds, or the client's
// time-out when shorter) and ends early when the server exits.
#pragma once

#include "ClientOptions.h"

#include <Messenger.h>

namespace client {

// kSucceeded with *application reaching the running server; kNoAnswer after
// saying why none answers (pointing at the log once a server was started).
int StartServer(const Options& options, BMessenger* application);

} // namespace client
