/*
 * Sets the global modes before the application object is made, and clears the changed mark last,
 * since DefaultSettings sets it.
 */
#include "ServerTestFixture.h"

#include "Globals.h"

void CWKAppTest::SetUp() {
    g_CommandLineMode = true;
    g_ServerMode = true;
    g_QuitCountdown = -1;
    m_App = std::make_unique<CWKApp>();
    ASSERT_EQ(m_App->InitCheck(), B_OK);
    m_App->DefaultSettings();
    m_App->m_SettingsHaveChanged = false;
}

void CWKAppTest::TearDown() {
    DestroyApp();
}

void CWKAppTest::DestroyApp() {
    m_App.reset();
}
