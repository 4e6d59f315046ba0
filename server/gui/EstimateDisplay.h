// The estimate of message files: each is evaluated by the server's own
// Evaluate command and its spam ratio and top words are shown in an alert.
// Nothing in the database changes, though the evaluation marks each file
// with its ratio.
#pragma once

class BMessage;

// For each entry reference under "refs" of message, in order: evaluates the
// file and shows the result, waiting for the user to close each alert.
// References that name no existing entry are skipped; the first command that
// fails ends the run (the application reports that failure itself). Runs in
// a window's thread and waits for the application's replies.
void EstimateRefFilesAndDisplay(BMessage* message);
