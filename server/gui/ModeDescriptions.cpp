/*
 * Holds the menu texts as constant tables, where an entry's position is the value of the mode or
 * profile it describes. Nothing checks that the order matches the enumerations, so a reordered
 * mode needs its text moved too. Neighbouring literals join into one entry until a comma: losing a
 * comma between entries merges two texts, shifts the later ones up and leaves a null pointer at
 * the end.
 */
#include "ModeDescriptions.h"

// From index 1 to 6 the entries go in pairs, first without the headers and then with them: 3 is
// all text parts, 4 the same plus headers.
const char* const g_TokenizeModeDescriptions[g_TokenizeModeCount] = {
    " - Looks for words in the whole file, so it sees everything!  Use this for non-Email files "
    "too.  Also does a rough quoted-printable decoding.",
    " - Only examines text/plain parts of the e-mail (no HTML parts).  But does decode base64 etc. "
    "and do character set conversions (all but Whole also do that).",
    " - Examines text/plain parts of the e-mail (no HTML parts), and also looks at the headers "
    "(from, to, subject, names of attached files, etc).",
    " - Examines all text/* parts of the e-mail, including HTML parts.",
    " - Examines all text/* parts of the e-mail, including HTML parts.  Also examines the headers.",
    " - Examines all parts of the e-mail, including HTML parts and binary attachments (mostly "
    "useless garbage words).",
    " - Examines all parts of the e-mail, including HTML parts and binary attachments, plus the "
    "headers.",
    " - Only examines the first header part of the e-mail (from, to, subject, but not MIME "
    "subheaders (names of attached files and other attachment info)).",
};

const char* const g_ScoringModeDescriptions[g_ScoringModeCount] = {
    " - Combines the word probabilities by the method that Gary Robinson devised.  The score "
    "varies evenly between 0 and 1, so you see shades of spaminess, and the cut-off point between "
    "genuine and spam varies with the training examples.",
    " - Uses Chi-Squared statistics test.  Score near 0 for genuine, near 1 for spam and inbetween "
    "if it is unsure.  No shades of spaminess.",
};

// The first text says "above", so it holds only while the profile menu sits below the two mode
// menus.
const char* const g_ClassifierProfileDescriptions[g_ClassifierProfileCount] = {
    " - The tokenize and scoring modes above, as they stand.",
    " - Header words only from a few fields, each tagged with its field; the case of words kept; "
    "every word that leans far enough from the middle scored.  A database is trained and read "
    "with one profile only: create a new one after changing it.",
};
