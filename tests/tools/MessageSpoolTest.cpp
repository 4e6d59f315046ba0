// A spooled message: its bytes kept whole (NUL bytes too), private to the
// user, in the cache directory, and gone with the object.
#include "MessageSpool.h"

#include "TestEnvironment.h"

#include <Errors.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

TEST(MessageSpoolTest, HoldsTheBytesPrivatelyUntilItGoes) {
    testing_support::TemporaryHome home;
    using namespace std::string_literals;
    // The s suffix keeps what follows the \0; without it the test would write only the bytes up to
    // "body".
    const std::string bytes = "From: a@b\r\n\r\nbody\0with a NUL\xff"s;
    std::string path;
    {
        // The inner block ends the spool's life while the test goes on, and path is a copy, so the
        // name can still be checked once the object is gone.
        client::MessageSpool spool;
        EXPECT_TRUE(spool.Path().empty());
        ASSERT_EQ(spool.Write(bytes), B_OK);
        path = spool.Path();
        // With a start position of 0, rfind gives 0 only if the path begins with this text. The
        // rest of the name is left open.
        EXPECT_EQ(path.rfind(home.Path("cache/chaffwick/spool/message-"), 0), 0u) << path;
        EXPECT_EQ(testing_support::ReadWholeFile(path), bytes);
        struct stat file = {};
        ASSERT_EQ(stat(path.c_str(), &file), 0);
        EXPECT_EQ(file.st_mode & 0777, 0600u);
        struct stat directory = {};
        ASSERT_EQ(stat(home.Path("cache/chaffwick/spool").c_str(), &directory), 0);
        EXPECT_EQ(directory.st_mode & 0777, 0700u);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(MessageSpoolTest, ACacheDirectoryThatCannotBeMadeIsAStatus) {
    testing_support::TemporaryHome home;
    testing_support::WriteWholeFile(home.Path("blocked"), "a file, not a directory");
    // No folder can be made below a plain file, not even by root, so this failure does not depend
    // on who runs the test.
    testing_support::ScopedVariable cache("XDG_CACHE_HOME", home.Path("blocked"));
    client::MessageSpool spool;
    EXPECT_NE(spool.Write("text"), B_OK);
    EXPECT_TRUE(spool.Path().empty());
}

} // namespace
