#include "CWKApp.h"

#include "CommanderLooper.h"
#include "ControlMetrics.h"
#include "DatabaseWindow.h"
#include "ErrorReporting.h"
#include "ErrorText.h"
#include "Globals.h"

#include <Cursor.h>
#include <FindDirectory.h>
#include <OS.h>
#include <Resources.h>

#include <cmath>
#include <cstring>
#include <iostream>
#include <new>

namespace {

constexpr bigtime_t kPulseRate = 500000;
constexpr int32 kQuitCountdownStart = 10;
// The one-bit cursor layout: a header of four bytes, then 32 bytes of colour
// and 32 of mask.
constexpr size_t kCursorDataSize = 68;
constexpr type_code kCursorType = FourCC('C', 'U', 'R', 'S');
// How long the destructor keeps asking a busy window to close: a window that
// waits for a person (an alert in its thread) is left after two seconds.
constexpr int kWindowCloseAttempts = 20;
constexpr bigtime_t kWindowCloseRetryDelay = 100000;

// Every character code below 128 ends a word except letters, digits and the
// four characters that occur inside words: ' - $ .
void BuildWordDelimiters(char delimiters[128]) {
    memset(delimiters, 1, 128);
    for (char c : {'\'', '-', '$', '.'})
        delimiters[int(c)] = 0;
    for (int c = '0'; c <= '9'; c++)
        delimiters[c] = 0;
    for (int c = 'A'; c <= 'Z'; c++)
        delimiters[c] = 0;
    for (int c = 'a'; c <= 'z'; c++)
        delimiters[c] = 0;
}

} // namespace

CWKApp::CWKApp()
    : BApplication(g_CWKAppSignature), m_ClassifierProfile(Classic), m_DatabaseHasChanged(false),
      m_DatabaseProfile(Classic), m_IgnorePreviousClassification(false), m_OldestAge(0xFFFFFFFF),
      m_PurgeAge(0), m_PurgePopularity(0), m_ScoringMode(Robinson), m_SettingsHaveChanged(false),
      m_TokenizeMode(Whole), m_TotalGenuineMessages(0), m_TotalSpamMessages(0), m_WordCount(0) {
    MakeDatabaseEmpty();

    if (find_directory(B_USER_SETTINGS_DIRECTORY, &m_SettingsDirectoryPath) != B_OK ||
        m_SettingsDirectoryPath.Append(g_SettingsDirectoryName) != B_OK)
        m_SettingsDirectoryPath.SetTo(".");

    BuildWordDelimiters(m_WordDelimiters);
    LoadBusyCursor();

    // The smallest positive double times 2^112: small enough never to matter
    // in a product of probabilities, large enough to keep it from underflow.
    m_SmallestUseableDouble = std::ldexp(1.0, -962);
}

CWKApp::~CWKApp() {
    CloseWindows();
    if (m_SettingsHaveChanged)
        LoadSaveSettings(false);

    char errorMessage[g_ErrorTextSize];
    errorMessage[0] = 0;
    status_t status = SaveDatabaseIfNeeded(errorMessage);
    if (status != B_OK)
        DisplayErrorMessage(errorMessage, status, "Exiting Error");

    delete g_BusyCursor;
    g_BusyCursor = nullptr;
}

void CWKApp::CloseWindows() {
    // Asks each window to quit; a window busy in its thread is asked again.
    for (int attempt = 0; attempt < kWindowCloseAttempts; attempt++) {
        if (BApplication::QuitRequested())
            return;
        snooze(kWindowCloseRetryDelay);
    }
}

void CWKApp::LoadBusyCursor() {
    size_t size = 0;
    const void* data = AppResources()->LoadResource(kCursorType, "Busy Cursor", &size);
    if (data != nullptr && size >= kCursorDataSize)
        g_BusyCursor = new (std::nothrow) BCursor(data);
}

void CWKApp::ReadyToRun() {
    // The pulses come first: they are what ends the program when the
    // interface cannot be set up.
    SetPulseRate(kPulseRate);
    // In command-line mode the program quits once the command looper has
    // done its work; the command looper may have started the countdown for
    // "quit" already, so only an idle countdown is set. No window is opened
    // then, so the control metrics, which only lay out the window, are not
    // measured, and the interface kit (Qt, its fonts) is never started.
    if (g_CommandLineMode) {
        int32 idle = -1;
        g_QuitCountdown.compare_exchange_strong(idle, 0);
        return;
    }
    if (!MeasureControlMetrics()) {
        g_QuitCountdown = 0;
        return;
    }
    OpenDatabaseWindow();
}

void CWKApp::OpenDatabaseWindow() {
    auto* window = new (std::nothrow) DatabaseWindow();
    if (window == nullptr || window->InitCheck() != B_OK) {
        if (window != nullptr)
            window->Quit();
        DisplayErrorMessage("Unable to create window.");
        g_QuitCountdown = 0;
        return;
    }
    window->Show();
}

void CWKApp::Pulse() {
    const int32 countdown = g_QuitCountdown;
    if (countdown > 0) {
        std::cerr << "ChaffwickServer quitting in " << countdown << ".\n";
        g_QuitCountdown = countdown - 1;
    } else if (countdown == 0) {
        // A request that finds the queue full is posted again at the next
        // pulse, so its status needs no report.
        if (g_CommanderLooperPntr == nullptr || !g_CommanderLooperPntr->IsBusy())
            PostMessage(B_QUIT_REQUESTED);
    }
}

bool CWKApp::QuitRequested() {
    const int32 countdown = g_QuitCountdown;
    if (countdown == 0)
        return BApplication::QuitRequested();
    if (countdown < 0)
        g_QuitCountdown = kQuitCountdownStart;
    return false;
}

void CWKApp::ArgvReceived(int32 argc, char** argv) {
    if (g_CommanderLooperPntr != nullptr)
        g_CommanderLooperPntr->CommandArguments(argc, argv);
}

void CWKApp::RefsReceived(BMessage* message) {
    if (g_CommanderLooperPntr != nullptr)
        g_CommanderLooperPntr->CommandReferences(message, false, false);
}
