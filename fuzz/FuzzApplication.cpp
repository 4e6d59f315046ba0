/*
 * Makes one CWKApp in a private home folder when either accessor is first called, then hands out
 * that same application and folder until the process exits normally, which destroys both.
 */
#include "FuzzApplication.h"

#include "Globals.h"

#include <TemporaryDirectory.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

class FuzzHome {
public:
    FuzzHome() {
        m_Root = testing_support::MakePrivateHome("chaffwick-fuzz");
        if (m_Root.empty())
            abort();
        g_CommandLineMode = true; // messages go to the error stream, never to an alert
        m_App = std::make_unique<CWKApp>();
        if (m_App->InitCheck() != B_OK)
            abort();
    }

    ~FuzzHome() {
        m_App->m_SettingsHaveChanged = false;
        m_App->m_DatabaseHasChanged = false;
        // Reset by hand because members outlive the destructor's body: otherwise the folder would
        // be removed while the application still exists.
        m_App.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
    }

    CWKApp& App() { return *m_App; }
    const std::string& Root() const { return m_Root; }

private:
    std::string m_Root;
    std::unique_ptr<CWKApp> m_App;
};

FuzzHome& Home() {
    static FuzzHome home;
    return home;
}

} // namespace

CWKApp& FuzzApplication() {
    return Home().App();
}

const std::string& FuzzHomeDirectory() {
    return Home().Root();
}
