// The settings: their defaults and the settings file, a flattened message
// with the what code 'CWKS' in the settings directory. It holds seven fields,
// and an eighth for the classifier profile when that is not Classic, so that
// with Classic the file stays as it was before the profile existed.
#include "Settings.h"

#include "CWKApp.h"
#include "ErrorReporting.h"
#include "Globals.h"

#include <Directory.h>
#include <File.h>
#include <FormatText.h>
#include <Message.h>
#include <SafeSave.h>
#include <SavedFiles.h>

#include <cstdarg>
#include <cstdio>
#include <string>

const char* const g_SettingsFileName = "ChaffwickServer Settings";
const char* const g_DefaultDatabaseFileName = "Chaffwick Database";

namespace {

constexpr size_t kErrorTextSize = 1124;

const char* const kLoadingTitle = "Loading Settings Error";
const char* const kSavingTitle = "Saving Settings Error";

// Formats a message and shows it with the code; returns the code.
[[gnu::format(printf, 3, 4)]] status_t Report(const char* title, status_t status,
                                              const char* format, ...) {
    char text[kErrorTextSize];
    va_list arguments;
    va_start(arguments, format);
    BPrivate::FormatTextV(text, sizeof text, format, arguments);
    va_end(arguments);
    DisplayErrorMessage(text, status, title);
    return status;
}

// A mode read from the file; anything outside 0 to count - 1 becomes 0.
int32 ModeInRange(int32 value, int32 count) {
    return value >= 0 && value < count ? value : 0;
}

// Takes every field that is present with the right type; the others keep
// their defaults. The two modes and the profile are forced into range.
void ApplySettingsMessage(CWKApp& app, const BMessage& settings) {
    const char* databaseFileName;
    if (settings.FindString(g_DatabaseFileNameField, &databaseFileName) == B_OK)
        app.m_DatabaseFileName = databaseFileName;
    bool flag;
    if (settings.FindBool(g_ServerModeField, &flag) == B_OK)
        g_ServerMode = flag;
    if (settings.FindBool(g_IgnorePreviousClassificationField, &flag) == B_OK)
        app.m_IgnorePreviousClassification = flag;
    int32 number;
    if (settings.FindInt32(g_PurgeAgeField, &number) == B_OK)
        app.m_PurgeAge = uint32(number);
    if (settings.FindInt32(g_PurgePopularityField, &number) == B_OK)
        app.m_PurgePopularity = uint32(number);
    if (settings.FindInt32(g_ScoringModeField, &number) == B_OK)
        app.m_ScoringMode = ScoringModes(number);
    if (settings.FindInt32(g_TokenizeModeField, &number) == B_OK)
        app.m_TokenizeMode = TokenizeModes(number);
    if (settings.FindInt32(g_ClassifierProfileField, &number) == B_OK)
        app.m_ClassifierProfile = ClassifierProfiles(number);
    app.m_ScoringMode = ScoringModes(ModeInRange(app.m_ScoringMode, g_ScoringModeCount));
    app.m_TokenizeMode = TokenizeModes(ModeInRange(app.m_TokenizeMode, g_TokenizeModeCount));
    app.m_ClassifierProfile =
        ClassifierProfiles(ModeInRange(app.m_ClassifierProfile, g_ClassifierProfileCount));
}

// Adds the fields in their file order, stopping at the first failure; the
// profile only when it is not Classic.
status_t FillSettingsMessage(const CWKApp& app, BMessage& settings) {
    status_t status = settings.AddString(g_DatabaseFileNameField, app.m_DatabaseFileName);
    if (status == B_OK)
        status = settings.AddBool(g_ServerModeField, g_ServerMode);
    if (status == B_OK)
        status = settings.AddBool(g_IgnorePreviousClassificationField,
                                  app.m_IgnorePreviousClassification);
    if (status == B_OK)
        status = settings.AddInt32(g_PurgeAgeField, int32(app.m_PurgeAge));
    if (status == B_OK)
        status = settings.AddInt32(g_PurgePopularityField, int32(app.m_PurgePopularity));
    if (status == B_OK)
        status = settings.AddInt32(g_ScoringModeField, app.m_ScoringMode);
    if (status == B_OK)
        status = settings.AddInt32(g_TokenizeModeField, app.m_TokenizeMode);
    if (status == B_OK && app.m_ClassifierProfile != Classic)
        status = settings.AddInt32(g_ClassifierProfileField, app.m_ClassifierProfile);
    return status;
}

std::string SettingsFilePath(const char* directoryPath) {
    return std::string(directoryPath) + "/" + g_SettingsFileName;
}

status_t LoadSettingsFile(CWKApp& app, const char* directoryPath) {
    app.DefaultSettings();

    BDirectory directory;
    status_t status = directory.SetTo(directoryPath);
    if (status != B_OK)
        return Report(kLoadingTitle, status, "Can't find settings directory \"%s\"", directoryPath);
    BPrivate::RemoveLeftoverTemporaries(SettingsFilePath(directoryPath));

    BFile file(&directory, g_SettingsFileName, B_READ_ONLY);
    status = file.InitCheck();
    if (status != B_OK)
        return Report(kLoadingTitle, status,
                      "Can't open settings file \"%s\" in directory \"%s\" for %s",
                      g_SettingsFileName, directoryPath, "reading");

    BMessage settings;
    status = settings.Unflatten(&file);
    if (status != B_OK || settings.what != g_SettingsWhat) {
        // A message of another kind has no status of its own: it is shown
        // without a code, but the caller still learns that loading failed.
        Report(kLoadingTitle, status,
               "Corrupt data detected while reading settings file \"%s\" in directory \"%s\", "
               "will revert to defaults",
               g_SettingsFileName, directoryPath);
        return status != B_OK ? status : B_BAD_DATA;
    }

    ApplySettingsMessage(app, settings);
    app.m_SettingsHaveChanged = false;
    return B_OK;
}

// Opens the settings directory for writing, creating it when it is missing.
status_t OpenDirectoryForSaving(BDirectory& directory, const char* directoryPath) {
    status_t status = directory.SetTo(directoryPath);
    if (status == B_ENTRY_NOT_FOUND) {
        status = create_directory(directoryPath, g_SettingsDirectoryMode);
        if (status == B_OK)
            status = directory.SetTo(directoryPath);
        if (status != B_OK)
            return Report(kSavingTitle, status, "Can't create settings directory \"%s\"",
                          directoryPath);
    } else if (status != B_OK) {
        return Report(kSavingTitle, status, "Can't find settings directory \"%s\"", directoryPath);
    }
    return B_OK;
}

status_t FlattenInto(const BMessage& settings, std::string& bytes) {
    const ssize_t size = settings.FlattenedSize();
    if (size < 0)
        return status_t(size);
    bytes.assign(size_t(size), '\0');
    return settings.Flatten(bytes.data(), size);
}

// Replaces the settings file through a safe save; a failure leaves the old
// file whole.
status_t WriteSettingsFile(const BMessage& settings, const char* directoryPath) {
    BPrivate::SafeSave save(SettingsFilePath(directoryPath).c_str());
    status_t status = save.Create(BPrivate::kPrivateFileMode);
    if (status != B_OK)
        return Report(kSavingTitle, status,
                      "Can't open settings file \"%s\" in directory \"%s\" for %s",
                      g_SettingsFileName, directoryPath, "writing");

    std::string bytes;
    status = FlattenInto(settings, bytes);
    if (status == B_OK)
        status = save.Write(bytes);
    if (status == B_OK)
        status = save.Sync();
    if (status == B_OK)
        status = save.Commit();
    if (status != B_OK)
        return Report(kSavingTitle, status,
                      "Problems while writing settings file \"%s\" in directory \"%s\"",
                      g_SettingsFileName, directoryPath);
    return B_OK;
}

status_t SaveSettingsFile(CWKApp& app, const char* directoryPath) {
    BDirectory directory;
    status_t status = OpenDirectoryForSaving(directory, directoryPath);
    if (status != B_OK)
        return status;

    // The message is complete before any file is touched.
    BMessage settings;
    status = FillSettingsMessage(app, settings);
    if (status != B_OK)
        return Report(kSavingTitle, status,
                      "Unable to stuff the program settings into a temporary BMessage, settings "
                      "not saved");
    settings.what = g_SettingsWhat;

    status = WriteSettingsFile(settings, directoryPath);
    if (status != B_OK)
        return status;
    app.m_SettingsHaveChanged = false;
    return B_OK;
}

} // namespace

BString CWKApp::DefaultDatabaseFileName() const {
    BPath databasePath(m_SettingsDirectoryPath);
    if (databasePath.Append(g_DefaultDatabaseFileName) != B_OK)
        return BString(g_DefaultDatabaseFileName);
    return BString(databasePath.Path());
}

void CWKApp::DefaultSettings() {
    m_DatabaseFileName = DefaultDatabaseFileName();
    m_IgnorePreviousClassification = false;
    g_ServerMode = true;
    m_PurgeAge = 2000;
    m_PurgePopularity = 2;
    m_ScoringMode = ChiSquared;
    m_TokenizeMode = AnyTextAndHeader;
    m_ClassifierProfile = Classic;
    m_SettingsHaveChanged = true;
}

status_t CWKApp::LoadSaveSettings(bool load) {
    const char* directoryPath = m_SettingsDirectoryPath.Path();
    if (directoryPath == nullptr)
        directoryPath = "";
    return load ? LoadSettingsFile(*this, directoryPath) : SaveSettingsFile(*this, directoryPath);
}
