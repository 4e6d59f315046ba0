/*
 * Describes the server's scripting properties in fixed tables and answers lookups over them by
 * name, number, command code or typed word. The property number ties the tables together: it
 * indexes g_PropertyNames and g_PropertyValues, and each named row of g_ScriptingPropertyList
 * carries it in extra_data. A typed "set Spam FILE" therefore goes from its word to a command
 * code, from code and property name to a row, and from the row's number to the kind of value
 * expected. The lookups change nothing and hand out pointers into the tables, so callers have
 * nothing to free.
 */
#include "PropertyTable.h"

#include <AppDefs.h>

#include <algorithm>
#include <iterator>
#include <strings.h>

// A const object at namespace scope stays private to its source file unless an extern declaration
// comes first, so CommanderLooper.cpp can use g_DataName only because it is declared that way
// before this definition.
const char* const g_SuiteName = "suite/x-vnd.quillmoss.ChaffwickServer";
// CommanderLooper stores a command's value under this name. SendValues removes the field after
// each reply, so that one message can carry several values in turn, one per send.
const char* const g_DataName = "data";
const char* const g_CommandTextName = "CommandText";
// ProcessRefs reads this field of a reply through the literal "error", not through this constant,
// so the two spellings have to change together.
const char* const g_ErrorName = "error";
const char* const g_MessageName = "message";
const char* const g_SkippedName = "skipped";

// The position in this list is the property number, so the order must follow PropertyNumbersEnum;
// a swapped pair would give both properties the wrong name in every row built from them. No entry
// may be null, because FindPropertyNumber compares them all. ProcessRefs also sends
// "DatabaseFile", "Spam" and "Genuine" as literals, which must keep matching the names here.
constexpr const char* const g_PropertyNames[PN_MAX] = {
    "DatabaseFile",      "Spam",           "SpamString",
    "Genuine",           "GenuineString",  "IgnorePreviousClassification",
    "ServerMode",        "Flush",          "PurgeAge",
    "PurgePopularity",   "Purge",          "Oldest",
    "Evaluate",          "EvaluateString", "ResetToDefaults",
    "InstallThings",     "TokenizeMode",   "ScoringMode",
    "ClassifierProfile",
};

namespace {

constexpr const char* kQuitWord = "quit";
// This text and the next are shared by the Spam and the Genuine entries of g_PropertyValues, so
// their wording has to fit both classes.
constexpr const char* kTrainingFile = "pathname of the file containing the text to be added";
constexpr const char* kTrainingText = "text of the message to be added";

// One row: the property's name and number, its one command and the direct
// specifier; every other field stays zero.
constexpr property_info Row(PropertyNumbersEnum number, uint32 command, const char* usage) {
    // The empty braces matter: RowCommands takes the first zero as the end of the command list, so
    // a row for B_GET_PROPERTY must read {B_GET_PROPERTY, 0, ...} and not hold leftovers after its
    // first slot.
    property_info row{};
    // Taking the name from g_PropertyNames keeps rows and name table in step, and lets a property
    // that has several rows, such as DatabaseFile with five, be renamed in one place.
    row.name = g_PropertyNames[number];
    row.commands[0] = command;
    // AddSpecifier with nothing but a property name, as CommanderLooper calls it, produces a
    // direct specifier, so this is the form its commands arrive in.
    row.specifiers[0] = B_DIRECT_SPECIFIER;
    row.usage = usage;
    // Whoever finds a row gets the property number with it and needs no second search by name;
    // ProcessArgs passes this field to TakesPathName to decide how the typed values are converted.
    row.extra_data = uint32(number);
    return row;
}

// The row of a setting that is read and changed through the same row.
constexpr property_info GetAndSetRow(PropertyNumbersEnum number, const char* usage) {
    // Slot 0 already holds the get command after this call. Looking up either get or set then
    // yields this one row, and so one usage text, whereas ScoringMode, for example, has a separate
    // row and text for each.
    property_info row = Row(number, B_GET_PROPERTY, usage);
    // The second command must sit directly after the first: with a gap, RowCommands would stop at
    // the zero between them and the set command would be refused as unsupported.
    row.commands[1] = B_SET_PROPERTY;
    return row;
}

// Command 0 matches no row, since the searched span ends before the first zero. A row with an
// empty command list likewise accepts nothing; it does not stand for "every command".
bool Takes(const property_info& row, uint32 command) {
    const std::span<const uint32> commands = RowCommands(row);
    return std::ranges::find(commands, command) != commands.end();
}

} // namespace

// Entries are matched to properties by position alone, as in g_PropertyNames, so a new property
// needs its entry at the same index in both tables. The kind belongs to the property and not to
// one command: DatabaseFile counts as a path name for get and delete as well as for set. The
// second field is null where there is no description of the value, which leaves it filled for the
// four training properties only.
constexpr PropertyValue g_PropertyValues[PN_MAX] = {
    {ValueKind::PathName, nullptr},          // DatabaseFile
    {ValueKind::PathName, kTrainingFile},    // Spam
    {ValueKind::MessageText, kTrainingText}, // SpamString
    {ValueKind::PathName, kTrainingFile},    // Genuine
    {ValueKind::MessageText, kTrainingText}, // GenuineString
    {ValueKind::Bool, nullptr},              // IgnorePreviousClassification
    {ValueKind::Bool, nullptr},              // ServerMode
    {ValueKind::None, nullptr},              // Flush
    {ValueKind::Int32, nullptr},             // PurgeAge
    {ValueKind::Int32, nullptr},             // PurgePopularity
    {ValueKind::None, nullptr},              // Purge
    {ValueKind::None, nullptr},              // Oldest
    {ValueKind::PathName, nullptr},          // Evaluate
    {ValueKind::MessageText, nullptr},       // EvaluateString
    {ValueKind::None, nullptr},              // ResetToDefaults
    {ValueKind::None, nullptr},              // InstallThings
    {ValueKind::ModeName, nullptr},          // TokenizeMode
    {ValueKind::ModeName, nullptr},          // ScoringMode
    {ValueKind::ModeName, nullptr},          // ClassifierProfile
};

// Execute has no word of its own, because such a command is typed as the bare property: in "flush"
// the first argument is already the property, and ParseCommandWord looks for it at index 1 instead
// of 2. Code that walks this table must therefore expect a null word.
constexpr CommandSpelling g_CommandSpellings[g_CommandCount] = {
    {B_COUNT_PROPERTIES, "count", "Count "},  {B_CREATE_PROPERTY, "create", "Create "},
    {B_DELETE_PROPERTY, "delete", "Delete "}, {B_EXECUTE_PROPERTY, nullptr, "Execute "},
    {B_GET_PROPERTY, "get", "Get "},          {B_SET_PROPERTY, "set", "Set "},
};

// Built at compile time, so that it is complete before any code runs.
constinit property_info g_ScriptingPropertyList[g_ScriptingPropertyRowCount + 1] = {
    Row(PN_DATABASE_FILE, B_GET_PROPERTY,
        "Get the pathname of the current database file.  The default name is something like "
        "B_USER_SETTINGS_DIRECTORY / Chaffwick / ChaffwickServer Database"),
    Row(PN_DATABASE_FILE, B_SET_PROPERTY,
        "Change the pathname of the database file to use.  It will automatically be converted to "
        "an absolute path name, so make sure the parent directories exist before setting it.  If "
        "it doesn't exist, you'll have to use the create command next."),
    Row(PN_DATABASE_FILE, B_CREATE_PROPERTY,
        "Creates a new empty database, will replace the existing database file too."),
    Row(PN_DATABASE_FILE, B_DELETE_PROPERTY,
        "Deletes the database file and all backup copies of that file too.  Really only of use for "
        "uninstallers."),
    Row(PN_DATABASE_FILE, B_COUNT_PROPERTIES, "Returns the number of words in the database."),
    Row(PN_SPAM, B_SET_PROPERTY,
        "Adds the spam in the given file (specify full pathname to be safe) to the database.  The "
        "words in the files will be added to the list of words in the database that identify spam "
        "messages.  The files processed will also have the attribute MAIL:classification added "
        "with a value of \"Spam\" or \"Genuine\" as specified.  They also have their spam ratio "
        "attribute updated, as if you had also used the Evaluate command on them.  If they already "
        "have the MAIL:classification attribute and it matches the new classification then they "
        "won't get processed (and if it is different, they will get removed from the statistics "
        "for the old class and added to the statistics for the new one).  You can turn off that "
        "behaviour with the IgnorePreviousClassification property.  The command line version lets "
        "you specify more than one pathname."),
    Row(PN_SPAM, B_COUNT_PROPERTIES, "Returns the number of spam messages in the database."),
    Row(PN_SPAM_STRING, B_SET_PROPERTY,
        "Adds the spam in the given string (assumed to be the text of a whole e-mail message, not "
        "just a file name) to the database."),
    Row(PN_GENUINE, B_SET_PROPERTY,
        "Similar to adding spam except that the message file is added to the genuine statistics."),
    Row(PN_GENUINE, B_COUNT_PROPERTIES, "Returns the number of genuine messages in the database."),
    Row(PN_GENUINE_STRING, B_SET_PROPERTY,
        "Adds the genuine message in the given string (assumed to be the text of a whole e-mail "
        "message, not just a file name) to the database."),
    Row(PN_IGNORE_PREVIOUS_CLASSIFICATION, B_SET_PROPERTY,
        "If set to true then the previous classification (which was saved as an attribute of the "
        "e-mail message file) will be ignored, so that you can add the message to the database "
        "again.  If set to false (the normal case), the attribute will be examined, and if the "
        "message has already been classified as what you claim it is, nothing will be done.  If it "
        "was misclassified, then the message will be removed from the statistics for the old class "
        "and added to the stats for the new classification you have requested."),
    Row(PN_IGNORE_PREVIOUS_CLASSIFICATION, B_GET_PROPERTY,
        "Find out the current setting of the flag for ignoring the previously recorded "
        "classification."),
    Row(PN_SERVER_MODE, B_SET_PROPERTY,
        "If set to true then error messages get printed to the standard error stream rather than "
        "showing up in an alert box.  It also starts up with the window minimized."),
    Row(PN_SERVER_MODE, B_GET_PROPERTY, "Find out the setting of the server mode flag."),
    Row(PN_FLUSH, B_EXECUTE_PROPERTY,
        "Writes out the database file to disk, if it has been updated in memory but hasn't been "
        "saved to disk.  It will automatically get written when the program exits, so this command "
        "is mostly useful for server mode."),
    Row(PN_PURGE_AGE, B_SET_PROPERTY,
        "Sets the old age limit.  Words which haven't been updated since this many message "
        "additions to the database may be deleted when you do a purge.  A good value is 1000, "
        "meaning that if a word hasn't appeared in the last 1000 spam/genuine messages, it will be "
        "forgotten.  Zero will purge all words, 1 will purge words not in the last message added "
        "to the database, 2 will purge words not in the last two messages added, and so on.  This "
        "is mostly useful for removing those one time words which are often hunks of binary "
        "garbage, not real words.  This acts in combination with the popularity limit; both "
        "conditions have to be valid before the word gets deleted."),
    Row(PN_PURGE_AGE, B_GET_PROPERTY, "Gets the old age limit."),
    Row(PN_PURGE_POPULARITY, B_SET_PROPERTY,
        "Sets the popularity limit.  Words which aren't this popular may be deleted when you do a "
        "purge.  A good value is 5, which means that the word is safe from purging if it has been "
        "seen in 6 or more e-mail messages.  If it's only in 5 or less, then it may get purged.  "
        "The extreme is zero, where only words that haven't been seen in any message are deleted "
        "(usually means no words).  This acts in combination with the old age limit; both "
        "conditions have to be valid before the word gets deleted."),
    Row(PN_PURGE_POPULARITY, B_GET_PROPERTY, "Gets the purge popularity limit."),
    Row(PN_PURGE, B_EXECUTE_PROPERTY,
        "Purges the old obsolete words from the database, if they are old enough according to the "
        "age limit and also unpopular enough according to the popularity limit."),
    Row(PN_OLDEST, B_GET_PROPERTY,
        "Gets the age of the oldest message in the database.  It's relative to the beginning of "
        "time, so you need to do (total messages - age - 1) to see how many messages ago it was "
        "added."),
    Row(PN_EVALUATE, B_SET_PROPERTY,
        "Evaluates a given file (by path name) to see if it is spam or not.  Returns the ratio of "
        "spam probability vs genuine probability, 0.0 meaning completely genuine, 1.0 for "
        "completely spam.  Normally you should safely be able to consider it as spam if it is over "
        "0.56 for the Robinson scoring method.  For the ChiSquared method, the numbers are near 0 "
        "for genuine, near 1 for spam, and anywhere in the middle means it can't decide.  The "
        "program attaches a MAIL:ratio_spam attribute with the ratio as its float32 value to the "
        "file.  Also returns the top few interesting words in \"words\" and the associated "
        "per-word probability ratios in \"ratios\"."),
    Row(PN_EVALUATE_STRING, B_SET_PROPERTY,
        "Like Evaluate, but rather than a file name, the string argument contains the entire text "
        "of the message to be evaluated."),
    Row(PN_RESET_TO_DEFAULTS, B_EXECUTE_PROPERTY,
        "Resets all the configuration options to the default values, including the database name."),
    Row(PN_INSTALL_THINGS, B_EXECUTE_PROPERTY,
        "Creates indices for the MAIL:classification and MAIL:ratio_spam attributes on all volumes "
        "which support BeOS queries, identifies them to the system as e-mail related attributes "
        "(modifies the text/x-email MIME type), and sets up the new MIME type "
        "(text/x-vnd.quillmoss.spam_probability_database) for the database file.  Also registers "
        "names for the sound effects used by the separate filter program (use the installsound "
        "BeOS program or the Sounds preferences program to associate sound files with the names)."),
    Row(PN_TOKENIZE_MODE, B_SET_PROPERTY,
        "Sets the method used for breaking up the message into words.  Use \"Whole\" for the whole "
        "file (also use it for non-email files).  The file isn't broken into parts; the whole "
        "thing is converted into words, headers and attachments are just more raw data.  Well, not "
        "quite raw data since it converts quoted-printable codes (equals sign followed by hex "
        "digits or end of line) to the equivalent single characters.  \"PlainText\" breaks the "
        "file into MIME components and only looks at the ones which are of MIME type text/plain.  "
        "\"AnyText\" will look for words in all text/* things, including text/html attachments.  "
        "\"AllParts\" will decode all message components and look for words in them, including "
        "binary attachments.  \"JustHeader\" will only look for words in the message header.  "
        "\"AllPartsAndHeader\", \"PlainTextAndHeader\" and \"AnyTextAndHeader\" will also include "
        "the words from the message headers."),
    Row(PN_TOKENIZE_MODE, B_GET_PROPERTY,
        "Gets the method used for breaking up the message into words."),
    Row(PN_SCORING_MODE, B_SET_PROPERTY,
        "Sets the method used for combining the probabilities of individual words into an overall "
        "score.  \"Robinson\" mode combines the word ratios by taking the nth root of their "
        "product, and gives a graded range of values between 0 and 1; the cut-off between spam and "
        "genuine depends on your database and on how it was trained, though it was 0.56 in some "
        "experiments.  \"ChiSquared\" mode uses chi-squared statistics to decide whether the lists "
        "of word ratios look random or not, and gives values very close to 0 for genuine messages, "
        "very close to 1 for spam, and values near the middle when it is uncertain which of the "
        "two a message is."),
    Row(PN_SCORING_MODE, B_GET_PROPERTY,
        "Gets the method used for combining the individual word ratios into an overall score."),
    GetAndSetRow(
        PN_CLASSIFIER_PROFILE,
        "Gets or sets the classifier profile, the rules of tokenizing and scoring that a database "
        "is trained and read with.  \"Classic\" uses the tokenize and scoring modes alone.  "
        "\"Precise\" reads header words only from a few fields, each word tagged with its field, "
        "keeps the case of words, and scores every word that leans far enough from the middle.  "
        "A database file remembers the profile it was trained with, and training, evaluating or "
        "purging it under another profile is refused until you set the profile back or create a "
        "new database file, which then belongs to the current profile."),
    {},
};

// The span points into row itself, so it must not outlive the row; passing a temporary would leave
// it dangling.
std::span<const uint32> RowCommands(const property_info& row) {
    // When no slot is zero, the search returns the end of the array and the span covers all of it,
    // so a full row needs no terminator. A row made by Row gives a length of 1, one by
    // GetAndSetRow 2, and the closing empty row 0.
    const auto end = std::ranges::find(row.commands, 0u);
    return {std::begin(row.commands), end};
}

// The command takes part in the search because a name alone is ambiguous. For B_SET_PROPERTY and
// "databasefile", the first row has the right name but only the get command, so the second row is
// returned. "Spam" with B_GET_PROPERTY finds nothing, and ProcessArgs then reports the property as
// unknown or not supporting the action. The property text must not be null.
property_info* FindScriptingRow(uint32 command, const char* property) {
    // The loop has no count to stop it; it relies on the empty row that closes the list, whose
    // name is null. New rows belong before that one, as rows placed after it would not be reached.
    for (property_info* row = g_ScriptingPropertyList; row->name != nullptr; row++) {
        if (Takes(*row, command) && strcasecmp(row->name, property) == 0)
            return row;
    }
    // Null covers both an unknown property and a known one that lacks this command; a caller that
    // must tell them apart can ask FindPropertyNumber.
    return nullptr;
}

// Looks at the name only, whatever commands the property takes. "spam" gives 1, the index of
// "Spam", while "Spa" gives -1, since whole names are compared.
int32 FindPropertyNumber(const char* property) {
    for (int32 number = 0; number < PN_MAX; number++) {
        if (strcasecmp(g_PropertyNames[number], property) == 0)
            return number;
    }
    return -1;
}

// Any number may be passed. The parameter is unsigned, so a -1 from FindPropertyNumber arrives as
// 4294967295, fails the bound check and yields None instead of reading outside the table. None can
// therefore mean a property without a value, such as Flush, or no property at all.
ValueKind PropertyValueKind(uint32 propertyNumber) {
    return propertyNumber < PN_MAX ? g_PropertyValues[propertyNumber].kind : ValueKind::None;
}

// Searches by code, so B_EXECUTE_PROPERTY is found here although it has no word; the caller must
// check the word of the result before using it. A code outside the table gives null.
const CommandSpelling* FindCommandSpelling(uint32 command) {
    for (const CommandSpelling& spelling : g_CommandSpellings) {
        if (spelling.command == command)
            return &spelling;
    }
    return nullptr;
}

const CommandSpelling* FindCommandWord(const char* word) {
    for (const CommandSpelling& spelling : g_CommandSpellings) {
        // The null test has to come first, because strcasecmp may not be given the null word of
        // the execute entry. Typing "execute" thus matches nothing and returns null.
        if (spelling.word != nullptr && strcasecmp(word, spelling.word) == 0)
            return &spelling;
    }
    return nullptr;
}

// ProcessArgs asks this before it parses a command word, so "quit" or "QUIT" starts the quit
// countdown and sends no scripting message, and any further arguments are ignored. A property
// named "quit" could for that reason not be executed from the command line by its bare name.
bool IsQuitWord(const char* word) {
    return strcasecmp(word, kQuitWord) == 0;
}
