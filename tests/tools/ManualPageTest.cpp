// The manual pages that the build writes: groff renders them without a
// warning, the server's page holds every line of its usage text and the
// client's every option of its table; and the generator refuses what it
// cannot use.
#include "ClientOptions.h"
#include "ProgramRunner.h"
#include "TestEnvironment.h"
#include "UsageRoff.h"
#include "UsageText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The macro has to be a string literal, since it is joined to the file name by placing the two
// side by side.
const std::string kServerPage = CHAFFWICK_MANUAL_DIRECTORY "/ChaffwickServer.1";
const std::string kClientPage = CHAFFWICK_MANUAL_DIRECTORY "/chaffwick-script.1";

// A newline at the end of the text gives no extra empty line, and a last line without one still
// counts. Empty lines in between come back as empty strings.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Reading with >> drops blanks and line breaks of any length. This lets a page that groff has
// filled and indented be compared with the usage text it came from.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

std::string ServerUsage() {
    std::ostringstream stream;
    PrintUsage(stream);
    return stream.str();
}

class ManualPageTest : public ::testing::Test {
protected:
    // The page as plain text at groff's terminal width; warnings, if any,
    // in errors.
    std::string Rendered(const std::string& page, std::string* errors = nullptr) {
        // An ASSERT cannot stand in a method that returns a value, so failures are recorded with
        // EXPECT and the method runs on to its return.
        const std::string groff = FindOnPath("groff");
        EXPECT_NE(groff, "") << "groff is not installed (package groff-base)";
        std::string output, errorOutput;
        // The -ww switch turns on all of groff's warnings. -P-cbou hands -c, -b, -o and -u to the
        // terminal driver, which then writes neither escape sequences nor overstruck letters;
        // these would sit inside the words and spoil the comparisons of words and lines.
        const int status = RunToEnd({groff, "-man", "-ww", "-Tascii", "-P-cbou", page},
                                    m_Home.Root(), 60, &output, &errorOutput);
        EXPECT_EQ(status, 0) << page << ": " << errorOutput;
        if (errors != nullptr)
            *errors = errorOutput;
        return output;
    }

    // True when the words of text come in the rendered page, in order and
    // with nothing between them.
    void ExpectWordsInPage(const std::string& text, const std::string& page) {
        const std::vector<std::string> words = Words(text);
        const std::vector<std::string> pageWords = Words(Rendered(page));
        // An empty sequence is found at the start of any page, so without this check an empty
        // usage text would pass. The ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_FALSE(words.empty());
        const auto found =
            std::search(pageWords.begin(), pageWords.end(), words.begin(), words.end());
        EXPECT_NE(found, pageWords.end()) << page << " does not show the usage text whole";
    }

    testing_support::TemporaryHome m_Home;
};

TEST_F(ManualPageTest, BothPagesRenderWithoutWarnings) {
    for (const std::string& page : {kServerPage, kClientPage}) {
        std::string errors;
        const std::string text = Rendered(page, &errors);
        // A warning need not change groff's exit status, so the error output itself has to be
        // empty.
        EXPECT_EQ(errors, "") << page;
        EXPECT_NE(text.find("EXIT STATUS"), std::string::npos) << page;
        EXPECT_NE(text.find("ENVIRONMENT"), std::string::npos) << page;
    }
}

TEST_F(ManualPageTest, TheServerPageHoldsEveryLineOfItsUsageText) {
    const std::string usage = ServerUsage();
    // This is the page's roff source and not its rendering, which is why each usage line is
    // escaped before it is looked for.
    const std::vector<std::string> source = Lines(testing_support::ReadWholeFile(kServerPage));
    auto next = source.begin();
    for (const std::string& line : Lines(usage)) {
        if (line.empty())
            continue;
        // The search goes on from the line matched last and not from the top, so a line that
        // stands too early in the page counts as missing.
        next = std::find(next, source.end(), manual::EscapedForRoff(line));
        ASSERT_NE(next, source.end()) << "missing or out of order: " << line;
    }
    // The source may hold each line and still lose or reorder words when groff formats it, so the
    // rendered page is compared as well.
    ExpectWordsInPage(usage, kServerPage);
}

TEST_F(ManualPageTest, TheClientPageHoldsEveryOptionOfItsTable) {
    const std::string usage = client::UsageText();
    std::vector<std::string> options;
    for (const std::string& line : Lines(usage)) {
        // An option line is indented by two blanks, and at least two more part the option from its
        // description. In "  -h  help" the gap is found at 4, so two characters are taken from
        // position 2: "-h". Without a gap the count is huge and substr stops at the end of the
        // line.
        if (line.starts_with("  -"))
            options.push_back(line.substr(2, line.find("  ", 2) - 2));
    }
    // If the layout of the usage text changed and no line matched, the loop over the options would
    // check nothing and pass. This minimum prevents that.
    ASSERT_GE(options.size(), 7u);
    std::vector<std::string> tags;
    // Only the indentation is removed, so an option has to fill a rendered line by itself. For a
    // blank line find_first_not_of gives npos, which would make substr throw; std::min turns it
    // into the line's length and the tag is empty.
    for (const std::string& line : Lines(Rendered(kClientPage)))
        tags.push_back(line.substr(std::min(line.find_first_not_of(' '), line.size())));
    for (const std::string& option : options)
        EXPECT_NE(std::find(tags.begin(), tags.end(), option), tags.end()) << option;
    ExpectWordsInPage(usage, kClientPage);
}

TEST_F(ManualPageTest, TheGeneratorPutsTheUsageAndVersionInAndRefusesWhatItCannotUse) {
    const std::string good = m_Home.Path("good.1.in");
    testing_support::WriteWholeFile(good, ".TH X 1 \"\" \"Chaffwick @VERSION@\"\n@USAGE@\n");
    // The blank before @USAGE@ is the point: the marker counts only when it is the whole line, so
    // this source is refused below.
    const std::string bad = m_Home.Path("bad.1.in");
    testing_support::WriteWholeFile(bad, ".TH X 1\n @USAGE@\n");
    const std::string page = m_Home.Path("page.1");
    std::string errors;
    ASSERT_EQ(RunToEnd({CHAFFWICK_MANUAL_PATH, "client", good, page}, m_Home.Root(), 30, nullptr,
                       &errors),
              0)
        << errors;
    // The roff text takes the place of the marker line together with its newline, so nothing
    // follows it in the expected page.
    EXPECT_EQ(testing_support::ReadWholeFile(page), ".TH X 1 \"\" \"Chaffwick " CHAFFWICK_REVISION
                                                    "\"\n" +
                                                        manual::UsageToRoff(client::UsageText()));

    // Status 2 stands for a wrong call, here a missing argument or an unknown kind of page; status
    // 1 for a source or page that cannot be used.
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* error;
    } refusals[] = {
        {{"server", good}, 2, "usage: chaffwick-manual server|client SOURCE PAGE\n"},
        {{"window", good, page}, 2, "usage: chaffwick-manual server|client SOURCE PAGE\n"},
        {{"server", m_Home.Path("none"), page}, 1, "cannot read"},
        {{"server", bad, page}, 1, "has no line @USAGE@"},
        {{"server", good, m_Home.Path("no/such/folder/page.1")}, 1, "cannot write"},
    };
    for (const auto& refusal : refusals) {
        std::vector<std::string> arguments = refusal.arguments;
        // The table leaves out the program's path. Once it is put in front, arguments[1] is the
        // kind of page, which the failure message shows.
        arguments.insert(arguments.begin(), CHAFFWICK_MANUAL_PATH);
        EXPECT_EQ(RunToEnd(arguments, m_Home.Root(), 30, nullptr, &errors), refusal.status)
            << arguments[1];
        EXPECT_NE(errors.find(refusal.error), std::string::npos) << errors;
    }
}

} // namespace
