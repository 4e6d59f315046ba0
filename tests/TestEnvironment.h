// Helpers for tests: a private temporary directory per test, used as HOME and
// as every XDG directory, and small file utilities.
#pragma once

#include "TemporaryDirectory.h"

#include <optional>
#include <string>

namespace testing_support {

// A fresh directory under the system's temporary directory, removed with all
// its content when the object goes. While it lives, HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME and XDG_RUNTIME_DIR point
// into it (their previous values come back afterwards).
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::string& Root() const { return m_Root; }
    std::string Path(const std::string& relative) const { return m_Root + "/" + relative; }
    std::string ConfigDir() const { return m_Root + "/config"; }
    std::string DataDir() const { return m_Root + "/data"; }
    std::string StateDir() const { return m_Root + "/state"; }
    std::string RuntimeDir() const { return m_Root + "/runtime"; }

private:
    std::string m_Root;
    std::string m_Saved[kHomeVariableCount];
    bool m_WasSet[kHomeVariableCount] = {};
};

// Sets one environment variable (or unsets it, for std::nullopt) for its
// lifetime; the previous value comes back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_Name;
    std::optional<std::string> m_Saved;
};

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);
bool FileExists(const std::string& path);

} // namespace testing_support
