// A fixture for tests of the word store and its file: the application of
// CWKAppTest with its database file in the test's home, and helpers that
// build and inspect database files.
#pragma once

#include "DatabaseFile.h"
#include "ServerTestFixture.h"

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/file.h>
#include <unistd.h>

// The two header lines as this program writes them, with the given totals.
inline std::string DatabaseHeader(unsigned genuine = 0, unsigned spam = 0) {
    return "Spam Database File V1 (word, age, genuine count, spam count)\tWritten by test\n"
           "Classifications and total messages:\tGenuine\t" +
           std::to_string(genuine) + "\tSpam\t" + std::to_string(spam) + "\n";
}

// True when another open file description could take the lock on the lock
// file at path now.
inline bool LockIsFree(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

class DatabaseTest : public CWKAppTest {
protected:
    void SetUp() override {
        CWKAppTest::SetUp();
        m_App->m_DatabaseFileName = DatabasePath().c_str();
    }

    // Tests that leave the store changed on purpose must not make the
    // destructor save it.
    void TearDown() override {
        if (m_App != nullptr)
            m_App->m_DatabaseHasChanged = false;
        CWKAppTest::TearDown();
    }

    std::string DatabasePath() const { return m_Home.Path("Database"); }
    std::string BackupPath(int number) const {
        return DatabasePath() + ".backup " + std::to_string(number);
    }

    void WriteDatabase(const std::string& content) const {
        testing_support::WriteWholeFile(DatabasePath(), content);
    }
    std::string ReadDatabase() const { return testing_support::ReadWholeFile(DatabasePath()); }

    status_t Load() {
        m_ErrorText[0] = '\0';
        return m_App->LoadSaveDatabase(true, m_ErrorText);
    }
    status_t Save() {
        m_ErrorText[0] = '\0';
        return m_App->LoadSaveDatabase(false, m_ErrorText);
    }

    void AddWord(const std::string& word, uint32 age, uint32 genuine, uint32 spam) {
        *m_App->m_WordMap.FindOrAdd(word) = StatisticsStruct{age, genuine, spam};
        m_App->m_WordCount = uint32(m_App->m_WordMap.size());
        m_App->m_DatabaseHasChanged = true;
    }

    // The names in the test's home, to show that nothing was left behind.
    std::set<std::string> HomeEntries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Home.Root()))
            names.insert(entry.path().filename().string());
        return names;
    }
};
