// CWKApp: the ChaffwickServer application object. It owns the settings and
// the whole word database; all work on them runs in its thread.
#pragma once

#include "ClassifierProfiles.h"
#include "ScoringModes.h"
#include "WordSet.h"
#include "WordStore.h"

#include <Application.h>
#include <FileLock.h>
#include <Path.h>
#include <String.h>

#include <memory>

class BPositionIO;
struct property_info;
namespace Gullwing::Mail {
class Component;
}

class CWKApp : public BApplication {
public:
    CWKApp();
    ~CWKApp() override;

    // Lifecycle.
    bool QuitRequested() override;
    void Pulse() override;
    void ReadyToRun() override;
    void ArgvReceived(int32 argc, char** argv) override;
    void RefsReceived(BMessage* message) override;
    // Shows the about box and waits until it is closed.
    void AboutRequested() override;

    // Scripting: the dispatcher, the suite's property names and its
    // description; each command matched to a row of the property table is
    // executed and answered with exactly one reply.
    void MessageReceived(BMessage* message) override;
    BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
                               const char* property) override;
    status_t GetSupportedSuites(BMessage* data) override;
    void ProcessScriptingMessage(BMessage* message, property_info* row);

    // Settings.
    void DefaultSettings();
    // The database file name that the default settings give.
    BString DefaultDatabaseFileName() const;
    status_t LoadSaveSettings(bool load);

    // Word store and database file. The operations that can fail fill
    // errorMessage (g_ErrorTextSize bytes) and return a status.
    void MakeDatabaseEmpty();
    status_t LoadSaveDatabase(bool load, char* errorMessage);
    status_t LoadDatabaseIfNeeded(char* errorMessage);
    status_t SaveDatabaseIfNeeded(char* errorMessage);
    // What training, evaluating and purging call first: loads the database
    // when needed and makes sure that it is the current profile's. One that
    // holds no messages yet becomes so; one trained with another profile is
    // refused with B_MISMATCHED_VALUES and left as it is.
    status_t LoadDatabaseForProfile(char* errorMessage);
    status_t MakeBackup(char* errorMessage);
    status_t CreateDatabaseFile(char* errorMessage);
    status_t DeleteDatabaseFile(char* errorMessage);
    // Takes the lock beside the database file for its current name, letting
    // go of the one of an earlier name; B_BUSY while another copy has it.
    status_t LockDatabase(char* errorMessage);
    // Lets go of the database file before its name changes.
    void ReleaseDatabaseLock();

    // Training and purging.
    status_t AddPositionIOToDatabase(bool spam, BPositionIO* stream, const char* optionalFileName,
                                     char* errorMessage);
    // skipped, when given, tells whether the file was already classified as
    // asked and so not counted again.
    status_t AddFileToDatabase(bool spam, const char* pathName, char* errorMessage,
                               bool* skipped = nullptr);
    status_t AddStringToDatabase(bool spam, const char* text, char* errorMessage);
    status_t PurgeOldWords(char* errorMessage);

    // Word extraction.
    void AddWordsToSet(const char* buffer, uint32 length, WordSet& words);
    status_t TokenizeWhole(BPositionIO* stream, const char* optionalFileName, WordSet& words,
                           char* errorMessage);
    status_t GetWordsFromPositionIO(BPositionIO* stream, const char* optionalFileName,
                                    WordSet& words, char* errorMessage);
    // The modes other than Whole: words of the message parts that the mode
    // selects, and of their headers; the message itself is level 0.
    status_t TokenizeParts(BPositionIO* stream, const char* optionalFileName, WordSet& words,
                           char* errorMessage);
    status_t RecursivelyTokenizeMailComponent(Gullwing::Mail::Component* part,
                                              const char* optionalFileName, WordSet& words,
                                              char* errorMessage, int level);

    // Evaluation: each adds "words", "ratios" and "result" to replyMessage.
    status_t EvaluatePositionIO(BPositionIO* stream, const char* optionalFileName,
                                BMessage* replyMessage, char* errorMessage);
    status_t EvaluateFile(const char* pathName, BMessage* replyMessage, char* errorMessage);
    status_t EvaluateString(const char* text, int32 textLength, BMessage* replyMessage,
                            char* errorMessage);

    // System installation: indices, e-mail attributes, the database file
    // type, sound event names.
    status_t InstallThings(char* errorMessage);

    // The fields, in this order; the window and the scripting code read them.
    ClassifierProfiles m_ClassifierProfile;
    bool m_DatabaseHasChanged;
    BString m_DatabaseFileName;
    // The profile that the words in the store were trained with.
    ClassifierProfiles m_DatabaseProfile;
    bool m_IgnorePreviousClassification;
    uint32 m_OldestAge;
    uint32 m_PurgeAge;
    uint32 m_PurgePopularity;
    ScoringModes m_ScoringMode;
    BPath m_SettingsDirectoryPath;
    bool m_SettingsHaveChanged;
    double m_SmallestUseableDouble;
    char m_WordDelimiters[128];
    TokenizeModes m_TokenizeMode;
    uint32 m_TotalGenuineMessages;
    uint32 m_TotalSpamMessages;
    uint32 m_WordCount;
    WordStore m_WordMap;

    // The lock on the database file, held from its first use while
    // m_DatabaseFileName stays m_LockedDatabaseFileName.
    std::unique_ptr<BPrivate::FileLock> m_DatabaseLock;
    BString m_LockedDatabaseFileName;

private:
    // Windows still open when the message loop ended without a quit request
    // (a termination signal ends it so) close before the fields they read
    // go away.
    void CloseWindows();
    // The busy cursor from the program's resources into g_BusyCursor, when
    // it is there and long enough.
    void LoadBusyCursor();
    // The main window, shown; on failure the program quits.
    void OpenDatabaseWindow();
};
