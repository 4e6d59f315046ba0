// Training and evaluation read mail only from regular files: a folder, a
// device or a named pipe is refused before anything is read from it.
#include "ScoringTestFixture.h"

#include <Errors.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

// Adds nothing to the scoring fixture except a suite name of its own.
class MailFileTypeTest : public ScoringTest {};

} // namespace

TEST_F(MailFileTypeTest, OnlyRegularFilesAreReadAsMail) {
    const std::string folder = m_Home.Path("folder");
    std::filesystem::create_directory(folder);
    const std::string fifo = m_Home.Path("fifo");
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would hang the
    // test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A folder has its own status, while devices and pipes share one. Both devices would supply
    // bytes without end if they were read.
    const struct {
        std::string path;
        status_t status;
    } cases[] = {
        {folder, B_IS_A_DIRECTORY},
        {"/dev/zero", B_BAD_TYPE},
        {"/dev/urandom", B_BAD_TYPE},
        {fifo, B_BAD_TYPE},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        m_ErrorText[0] = '\0';
        EXPECT_EQ(m_App->AddFileToDatabase(true, test.path.c_str(), m_ErrorText), test.status);
        EXPECT_EQ(std::string(m_ErrorText), "Unable to open file \"" + test.path +
                                                "\" for reading: it is not a regular file");
        // The refusal comes before any counting, so the spam total stays at zero.
        EXPECT_EQ(m_App->m_TotalSpamMessages, 0u);

        BMessage reply;
        // Training has just filled this buffer, and its text must not pass for that of the
        // evaluation.
        m_ErrorText[0] = '\0';
        EXPECT_EQ(m_App->EvaluateFile(test.path.c_str(), &reply, m_ErrorText), test.status);
        EXPECT_EQ(std::string(m_ErrorText), "Problems opening file \"" + test.path +
                                                "\" for evaluating: it is not a regular file");
        EXPECT_TRUE(reply.IsEmpty());
    }
}
