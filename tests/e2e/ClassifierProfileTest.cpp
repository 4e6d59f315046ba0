// The classifier profile on the server's command line, as a user switches
// it: the setting survives between runs, a new database takes the profile it
// was created under, and a database of one profile is not read with the
// other.
#include "CommandLineSupport.h"

#include <Errors.h>

TEST_F(CommandLineEndToEndTest, ADatabaseTrainedWithOneProfileIsRefusedUnderTheOther) {
    const std::string spam = WriteMail("spam.eml", kSpamMail);
    const std::string database = m_Home.Path("words.db");
    ASSERT_EQ(RunServerCommand({"set", "DatabaseFile", "words.db"}).exitCode, 0);
    EXPECT_EQ(RunServerCommand({"set", "ClassifierProfile", "Precise"}).output,
              PlainSuccessLine("Set ClassifierProfile \"Precise\""));
    EXPECT_EQ(RunServerCommand({"get", "ClassifierProfile"}).output,
              ResultLine("Get ClassifierProfile", "\"Precise\""));
    ASSERT_EQ(RunServerCommand({"create", "DatabaseFile"}).exitCode, 0);
    EXPECT_EQ(RunServerCommand({"set", "Spam", "spam.eml"}).output,
              PlainSuccessLine("Set Spam " + Quoted(spam)));
    EXPECT_TRUE(IsEvaluationLine(RunServerCommand({"set", "Evaluate", "spam.eml"}).output,
                                 "Set Evaluate " + Quoted(spam)));

    ASSERT_EQ(RunServerCommand({"set", "ClassifierProfile", "Classic"}).exitCode, 0);
    const std::string before = testing_support::ReadWholeFile(database);
    const std::string refusal =
        "Database file " + Quoted(database) +
        " was trained with the classifier profile \"Precise\", not with the current profile "
        "\"Classic\"; set ClassifierProfile back to \"Precise\", or create a new database file "
        "for \"Classic\"";
    EXPECT_EQ(RunServerCommand({"set", "Evaluate", "spam.eml"}).output,
              FailureLine("Set Evaluate " + Quoted(spam), B_MISMATCHED_VALUES, refusal));
    EXPECT_EQ(RunServerCommand({"set", "Genuine", "spam.eml"}).output,
              FailureLine("Set Genuine " + Quoted(spam), B_MISMATCHED_VALUES, refusal));
    EXPECT_EQ(testing_support::ReadWholeFile(database), before);

    // A new database under Classic is Classic's and takes the training.
    const std::string other = WriteMail("other.eml", kGenuineMail);
    ASSERT_EQ(RunServerCommand({"create", "DatabaseFile"}).exitCode, 0);
    EXPECT_EQ(RunServerCommand({"set", "Genuine", "other.eml"}).output,
              PlainSuccessLine("Set Genuine " + Quoted(other)));
    EXPECT_EQ(RunServerCommand({"count", "Genuine"}).output, ResultLine("Count Genuine", "1"));
}
