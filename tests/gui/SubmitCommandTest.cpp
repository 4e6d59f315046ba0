// The window's command submission: each submit function sends a scripting
// command that the application carries out, without waiting for it; a
// property number out of range and a failed send are reported.
#include "ScriptingTestFixture.h"

#include "MessagingTestSupport.h"
#include "SubmitCommand.h"

using messaging_test::WaitUntil;

class SubmitCommandTest : public scripting_test::ScriptingTest {
protected:
    // A field of the application, read under its lock.
    template <typename Read> auto Field(Read read) {
        EXPECT_TRUE(m_App->Lock());
        auto value = read();
        m_App->Unlock();
        return value;
    }
};

TEST_F(SubmitCommandTest, EachFormSendsItsValueAsTheCommandsData) {
    SubmitCommandInt32(PN_PURGE_AGE, B_SET_PROPERTY, 321);
    SubmitCommandBool(PN_IGNORE_PREVIOUS_CLASSIFICATION, B_SET_PROPERTY, true);
    SubmitCommandString(PN_TOKENIZE_MODE, B_SET_PROPERTY, "JustHeader");
    EXPECT_TRUE(WaitUntil([&] {
        return Field([&] {
            return m_App->m_PurgeAge == 321 && m_App->m_IgnorePreviousClassification &&
                   m_App->m_TokenizeMode == JustHeader;
        });
    }));
}

TEST_F(SubmitCommandTest, ANumberThatIsNoPropertySendsNothingAndReportsABug) {
    const auto outOfRange = PropertyNumbersEnum(PN_MAX);
    testing::internal::CaptureStderr();
    SubmitCommandString(outOfRange, B_SET_PROPERTY, "x");
    SubmitCommandInt32(PropertyNumbersEnum(-1), B_SET_PROPERTY, 1);
    SubmitCommandBool(outOfRange, B_SET_PROPERTY, true);
    const std::string errors = testing::internal::GetCapturedStderr();
    for (const char* text :
         {"SubmitCommandString bug.", "SubmitCommandInt32 bug.", "SubmitCommandBool bug."})
        EXPECT_NE(errors.find(text), std::string::npos) << errors;
}

TEST_F(SubmitCommandTest, ACommandThatCannotBeDeliveredIsReportedOnTheErrorStream) {
    StopLoop();
    testing::internal::CaptureStderr();
    SubmitCommandInt32(PN_PURGE_AGE, B_SET_PROPERTY, 5);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.rfind("SubmitCommand failed to send a command, code ", 0), 0u) << errors;
    EXPECT_NE(errors.find(").\n"), std::string::npos) << errors;
}
