// A fixture for the scripting tests: the application's message loop runs in
// a thread of the test, and every command reaches it as a real scripting
// message sent with a BMessenger, whose one reply the test inspects.
#pragma once

#include "Globals.h"
#include "PropertyTable.h"
#include "ServerTestFixture.h"
#include "SpamEvaluation.h"

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace scripting_test {

// The application without its start-up work: no pulses, no window and no
// quit countdown of its own, so that only the test's messages drive it.
class ScriptedApp : public CWKApp {
public:
    void ReadyToRun() override {}
};

// A command whose current specifier directly names property.
inline BMessage Request(uint32 what, const char* property) {
    BMessage request(what);
    request.AddSpecifier(property);
    return request;
}

inline BMessage Request(uint32 what, const char* property, const std::string& data) {
    BMessage request = Request(what, property);
    request.AddString(g_DataName, data.c_str());
    return request;
}

inline BMessage Request(uint32 what, const char* property, const char* data) {
    return Request(what, property, std::string(data));
}

inline BMessage Request(uint32 what, const char* property, bool data) {
    BMessage request = Request(what, property);
    request.AddBool(g_DataName, data);
    return request;
}

inline BMessage Request(uint32 what, const char* property, int32 data) {
    BMessage request = Request(what, property);
    request.AddInt32(g_DataName, data);
    return request;
}

inline std::string CommandText(const BMessage& reply) {
    return reply.GetString("CommandText", "(none)");
}

// The reply of a command that ran and succeeded.
inline void ExpectSucceeded(const BMessage& reply, const std::string& commandText) {
    EXPECT_EQ(reply.what, B_REPLY);
    EXPECT_EQ(CommandText(reply), commandText);
    EXPECT_EQ(reply.GetInt32("error", 1), B_OK) << reply.GetString("message", "");
    EXPECT_FALSE(reply.HasString("message"));
}

// The reply of a command that ran and failed: no result, the status and the
// text of the failure.
inline void ExpectFailed(const BMessage& reply, status_t status, const std::string& commandText,
                         const std::string& message) {
    EXPECT_EQ(reply.what, B_REPLY);
    EXPECT_EQ(CommandText(reply), commandText);
    EXPECT_EQ(reply.GetInt32("error", 0), status);
    EXPECT_EQ(std::string(reply.GetString("message", "(none)")), message);
    type_code type;
    EXPECT_NE(reply.GetInfo(g_ResultName, &type), B_OK) << "a failed reply has no result";
}

// The reply of a request that the suite did not take as one of its commands.
inline void ExpectNotClaimed(const BMessage& reply) {
    EXPECT_EQ(reply.what, B_MESSAGE_NOT_UNDERSTOOD);
    EXPECT_FALSE(reply.HasString("CommandText"));
}

class ScriptingTest : public CWKAppTest {
protected:
    void SetUp() override {
        CWKAppTest::SetUp();
        DestroyApp();
        m_App = std::make_unique<ScriptedApp>();
        ASSERT_EQ(m_App->InitCheck(), B_OK);
        m_App->DefaultSettings();
        m_App->m_SettingsHaveChanged = false;
        // The default database lives here, as after a first save of the
        // settings.
        std::filesystem::create_directories(SettingsDir());
        m_Loop = std::thread([this] { m_App->Run(); });
    }

    void TearDown() override {
        StopLoop();
        CWKAppTest::TearDown();
    }

    void StopLoop() {
        if (!m_Loop.joinable())
            return;
        ASSERT_TRUE(m_App->Lock());
        m_App->Quit();
        m_App->Unlock();
        m_Loop.join();
    }

    // Sends request and waits for its reply.
    BMessage Send(BMessage request) {
        BMessage reply;
        EXPECT_EQ(BMessenger(m_App.get()).SendMessage(&request, &reply), B_OK);
        return reply;
    }

    // Sends request and keeps what went to the standard error stream meanwhile.
    BMessage Send(BMessage request, std::string* errorOutput) {
        testing::internal::CaptureStderr();
        BMessage reply = Send(std::move(request));
        *errorOutput = testing::internal::GetCapturedStderr();
        return reply;
    }

    std::string DefaultDatabasePath() const { return SettingsDir() + "/Chaffwick Database"; }

    std::thread m_Loop;
};

} // namespace scripting_test
