// System beep events: the list of names that the sound preferences read.
#include "TestEnvironment.h"

#include <Beep.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using testing_support::FileExists;
using testing_support::ReadWholeFile;
using testing_support::TemporaryHome;
using testing_support::WriteWholeFile;

namespace {

// Checks that add_system_beep_event gathers event names, one to a line, in a file under the config
// folder of a temporary home. The tests add names and then compare the whole file byte for byte,
// so order, repeats and line ends all count.
class BeepTest : public ::testing::Test {
protected:
    std::string EventsPath() const { return m_Home.ConfigDir() + "/Chaffwick/sounds/beep_events"; }

    TemporaryHome m_Home;
};

} // namespace

TEST_F(BeepTest, EachEventIsListedOnce) {
    EXPECT_EQ(add_system_beep_event("Chaffbell-Genuine"), B_OK);
    EXPECT_EQ(add_system_beep_event("Chaffbell-Spam", 0), B_OK);
    EXPECT_EQ(add_system_beep_event("Chaffbell-Genuine"), B_OK);
    EXPECT_EQ(add_system_beep_event("Chaffbell"), B_OK); // a prefix is another name
    EXPECT_EQ(ReadWholeFile(EventsPath()), "Chaffbell-Genuine\nChaffbell-Spam\nChaffbell\n");
}

TEST_F(BeepTest, WhatTheListHoldsIsKept) {
    std::filesystem::create_directories(m_Home.ConfigDir() + "/Chaffwick/sounds");
    // A name ends at the tab, and the last line counts although no newline closes it.
    WriteWholeFile(EventsPath(), "New Mail\t/usr/share/sounds/mail.wav\nStartup");
    EXPECT_EQ(add_system_beep_event("New Mail"), B_OK);
    EXPECT_EQ(add_system_beep_event("Startup"), B_OK);
    EXPECT_EQ(ReadWholeFile(EventsPath()), "New Mail\t/usr/share/sounds/mail.wav\nStartup");
    EXPECT_EQ(add_system_beep_event("Chaffbell-Spam"), B_OK);
    // The missing newline after Startup is supplied first; without it the two names would run
    // together as one.
    EXPECT_EQ(ReadWholeFile(EventsPath()),
              "New Mail\t/usr/share/sounds/mail.wav\nStartup\nChaffbell-Spam\n");
}

TEST_F(BeepTest, NamesThatCannotBeALineAreRefused) {
    // 255 bytes is the longest name accepted; tooLong has 256.
    const std::string longest(255, 'n');
    const std::string tooLong = longest + "n";
    const char* bad[] = {nullptr,       "",       tooLong.c_str(), "two\nlines",
                         "tab\tinside", "bell\a", "del\x7f",       "latin\xe9"};
    for (const char* name : bad)
        EXPECT_EQ(add_system_beep_event(name), B_BAD_VALUE) << (name != nullptr ? name : "NULL");
    // A refused name must not even create the file.
    EXPECT_FALSE(FileExists(EventsPath()));
    EXPECT_EQ(add_system_beep_event(longest.c_str()), B_OK);
    // These two bytes are valid UTF-8, unlike the lone \xe9 above.
    EXPECT_EQ(add_system_beep_event("caf\xc3\xa9 bell"), B_OK);
    EXPECT_EQ(ReadWholeFile(EventsPath()), longest + "\ncaf\xc3\xa9 bell\n");
}
