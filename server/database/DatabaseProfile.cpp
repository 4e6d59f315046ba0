// The guard between a database and the classifier profile: words trained
// with one profile's rules mean nothing under another's.
#include "CWKApp.h"
#include "ErrorText.h"

#include <Errors.h>

status_t CWKApp::LoadDatabaseForProfile(char* errorMessage) {
    const status_t status = LoadDatabaseIfNeeded(errorMessage);
    if (status != B_OK || m_DatabaseProfile == m_ClassifierProfile)
        return status;
    if (uint64(m_TotalGenuineMessages) + m_TotalSpamMessages == 0) {
        m_DatabaseProfile = m_ClassifierProfile;
        return B_OK;
    }
    const char* trained = g_ClassifierProfileNames[m_DatabaseProfile];
    const char* current = g_ClassifierProfileNames[m_ClassifierProfile];
    SetErrorText(
        errorMessage,
        "Database file \"%s\" was trained with the classifier profile \"%s\", not with the "
        "current profile \"%s\"; set ClassifierProfile back to \"%s\", or create a new "
        "database file for \"%s\"",
        m_DatabaseFileName.String(), trained, current, trained, current);
    return B_MISMATCHED_VALUES;
}
