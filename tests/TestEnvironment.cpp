/*
 * Points a test's environment into a fresh directory and puts the old values back afterwards, does
 * the same for single variables, and reads and writes whole files. The environment belongs to the
 * whole process, so objects whose lifetimes overlap must go in the reverse order of their
 * construction, or a stale value comes back last.
 */
#include "TestEnvironment.h"

#include "TemporaryDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace testing_support {

TemporaryHome::TemporaryHome() {
    m_Root = MakeTemporaryDirectory("chaffwick-test");
    if (m_Root.empty())
        throw std::runtime_error("mkdtemp failed");
    // In the order of g_HomeVariables, as one index walks both arrays.
    const std::string values[kHomeVariableCount] = {
        m_Root, ConfigDir(), DataDir(), m_Root + "/cache", StateDir(), RuntimeDir()};
    for (int i = 0; i < kHomeVariableCount; i++) {
        const char* old = getenv(g_HomeVariables[i]);
        // Keeps an unset variable apart from one set to an empty string, so that the destructor
        // can unset it again.
        m_WasSet[i] = old != nullptr;
        if (old != nullptr)
            m_Saved[i] = old;
        setenv(g_HomeVariables[i], values[i].c_str(), 1);
    }
    std::filesystem::create_directories(DataDir());
    std::filesystem::create_directories(RuntimeDir());
    chmod(RuntimeDir().c_str(), 0700);
}

TemporaryHome::~TemporaryHome() {
    for (int i = 0; i < kHomeVariableCount; i++) {
        if (m_WasSet[i])
            setenv(g_HomeVariables[i], m_Saved[i].c_str(), 1);
        else
            unsetenv(g_HomeVariables[i]);
    }
    // With an error_code a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_Root, ignored);
}

ScopedVariable::ScopedVariable(const char* name, std::optional<std::string> value) : m_Name(name) {
    if (const char* old = getenv(name))
        m_Saved = old;
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

ScopedVariable::~ScopedVariable() {
    if (m_Saved)
        setenv(m_Name, m_Saved->c_str(), 1);
    else
        unsetenv(m_Name);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteWholeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool FileExists(const std::string& path) {
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

} // namespace testing_support
