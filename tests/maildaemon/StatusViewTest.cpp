// What the terminal status view writes: plain lines, one per message done,
// or a bar redrawn in place on a terminal; nothing for a run that was not
// announced.
#include <TerminalStatusView.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace MailDaemon;

namespace {

// The view's output, written into memory.
class Output {
public:
    Output() : m_Stream(open_memstream(&m_Buffer, &m_Size)) {}
    ~Output() {
        fclose(m_Stream);
        free(m_Buffer);
    }
    FILE* Stream() { return m_Stream; }
    std::string Text() {
        fflush(m_Stream);
        return std::string(m_Buffer, m_Size);
    }

private:
    char* m_Buffer = nullptr;
    size_t m_Size = 0;
    FILE* m_Stream;
};

// A run of two messages of 10 and 20 bytes, announced or not.
std::string ShownFor(bool terminal, bool announced) {
    Output output;
    TerminalStatusView view(output.Stream(), terminal);
    if (announced) {
        view.SetMaximum(30);
        view.SetTotalItems(2);
    }
    view.MessageDone(10);
    view.MessageDone(20);
    view.Finish();
    return output.Text();
}

TEST(TerminalStatusViewTest, PlainOutputIsOneLinePerMessageDone) {
    EXPECT_EQ(ShownFor(false, true), "1/2 messages, 10/30 bytes\n2/2 messages, 30/30 bytes\n");
}

TEST(TerminalStatusViewTest, OnATerminalABarIsRedrawnInPlaceAndEndedOnce) {
    const std::string bar = ShownFor(true, true);
    const std::string full = "\r[" + std::string(30, '#') + "] 2/2 messages, 30/30 bytes\n";
    const std::string third =
        "\r[" + std::string(10, '#') + std::string(20, ' ') + "] 1/2 messages, 10/30 bytes";
    ASSERT_GE(bar.size(), full.size());
    EXPECT_EQ(bar.substr(bar.size() - full.size()), full) << bar;
    EXPECT_NE(bar.find(third), std::string::npos) << bar;
    EXPECT_EQ(bar.find('\n'), bar.size() - 1) << bar;
}

TEST(TerminalStatusViewTest, ARunThatWasNotAnnouncedShowsNothing) {
    EXPECT_EQ(ShownFor(false, false), "");
    EXPECT_EQ(ShownFor(true, false), "");
}

} // namespace
