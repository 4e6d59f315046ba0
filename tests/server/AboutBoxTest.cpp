// The about box, asked for as the platform asks for it: a B_ABOUT_REQUESTED
// message to the running application, answered by the test.
#include "AlertAnswering.h"
#include "ScriptingTestFixture.h"

#include <AppDefs.h>

using namespace alert_answering;

namespace {

class AboutBoxTest : public scripting_test::ScriptingTest {};

} // namespace

TEST_F(AboutBoxTest, TheAboutBoxTellsWhatTheProgramIsAndWhichBuild) {
    for (int close : {0, kEscape}) {
        ASSERT_EQ(BMessenger(m_App.get()).SendMessage(B_ABOUT_REQUESTED), B_OK);
        const Shown about = Answer("About", close);
        EXPECT_EQ(about.text.rfind("ChaffwickServer\n\n", 0), 0u) << about.text;
        for (const char* part :
             {"spam", "genuine", "Bayesian", "mail daemon", "Paul Graham", "Gary Robinson",
              "chi-squared", "icons", "MIT licence", "Revision " CHAFFWICK_REVISION "."})
            EXPECT_NE(about.text.find(part), std::string::npos) << part;
        const std::string built = "Compiled on " __DATE__ " at ";
        ASSERT_NE(about.text.find(built), std::string::npos);
        EXPECT_EQ(about.text.size(), about.text.find(built) + built.size() + 9) << "hh:mm:ss.";
        EXPECT_EQ(about.buttons, std::vector<std::string>{"Done"});
        EXPECT_EQ(about.buttonWidths, std::vector<int>{75});
        EXPECT_EQ(about.icon, StandardIcon(QStyle::SP_MessageBoxInformation));
        // The application answers again once the box is closed.
        EXPECT_EQ(Send(scripting_test::Request(B_GET_PROPERTY, "DatabaseFile"))
                      .GetString(g_ResultName, ""),
                  DefaultDatabasePath());
    }
}
