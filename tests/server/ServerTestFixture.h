// A fixture for tests of the application object: each test gets its own
// temporary home and a fresh CWKApp with the default settings applied, in
// command-line mode so that messages go to the standard error stream.
#pragma once

#include "CWKApp.h"
#include "ErrorText.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CWKAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Destroys the application object now (it saves what changed).
    void DestroyApp();
    // The settings directory of this test's home: $XDG_CONFIG_HOME/Chaffwick.
    std::string SettingsDir() const { return m_Home.ConfigDir() + "/Chaffwick"; }

    testing_support::TemporaryHome m_Home;
    std::unique_ptr<CWKApp> m_App;
    char m_ErrorText[g_ErrorTextSize] = {};
};
