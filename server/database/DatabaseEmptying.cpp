// Emptying the word store, the one operation that resets it as a whole.
#include "CWKApp.h"

// Removes every word and resets the totals; an empty store is the current
// profile's. The change flag is left alone: each caller knows whether the
// empty store differs from the file.
void CWKApp::MakeDatabaseEmpty() {
    m_DatabaseProfile = m_ClassifierProfile;
    m_WordMap.Clear();
    m_WordCount = 0;
    m_TotalGenuineMessages = 0;
    m_TotalSpamMessages = 0;
    m_OldestAge = 0xFFFFFFFF;
}
