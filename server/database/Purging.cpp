// Purging: forgetting the words that are both old and rarely seen.
#include "CWKApp.h"
#include "ErrorReporting.h"
#include "ErrorText.h"

#include <cstdio>

namespace {

constexpr size_t kBugTextSize = 80;

} // namespace

status_t CWKApp::PurgeOldWords(char* errorMessage) {
    SetErrorText(errorMessage, "Purge can't fail");

    // The serial number of the latest message; 32-bit arithmetic on purpose,
    // so that an empty database gives 0xFFFFFFFF and every word counts as old.
    const uint32 currentTime = m_TotalSpamMessages + m_TotalGenuineMessages - 1;
    m_OldestAge = 0xFFFFFFFF;
    for (auto entry = m_WordMap.begin(); entry != m_WordMap.end();) {
        const StatisticsStruct& statistics = entry->second;
        // A word trained after a re-classification may be younger than the
        // current time; the wrapped difference makes it old.
        const bool old = uint32(currentTime - statistics.age) >= m_PurgeAge;
        // Summed in 64 bits so that huge counts from a file cannot wrap to
        // look unpopular.
        const bool unpopular =
            uint64(statistics.genuineCount) + statistics.spamCount <= m_PurgePopularity;
        if (old && unpopular) {
            entry = m_WordMap.Erase(entry);
            if (m_WordCount > 0)
                m_WordCount--;
            m_DatabaseHasChanged = true;
        } else {
            if (statistics.age < m_OldestAge)
                m_OldestAge = statistics.age;
            ++entry;
        }
    }

    if (m_WordCount != m_WordMap.size()) {
        char text[kBugTextSize];
        snprintf(text, sizeof text,
                 "Our word count of %lu doesn't match the size of the database, %lu",
                 (unsigned long)m_WordCount, (unsigned long)m_WordMap.size());
        DisplayErrorMessage(text, -1, "Bug!");
        m_WordCount = uint32(m_WordMap.size());
    }
    return B_OK;
}
