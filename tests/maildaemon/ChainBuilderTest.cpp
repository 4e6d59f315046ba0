// Building a chain from its add-ons: each filter that cannot be used is
// reported with its path and reason, every filter is tried, and the
// filters get the run's ChainRunner in their settings.
#include "MailDaemonTestSupport.h"

#include "TestEnvironment.h"

#include <AddOnLibrary.h>
#include <ChainBuilder.h>

#include <Errors.h>
#include <StatusView.h>

#include <gtest/gtest.h>

using namespace MailDaemon;

namespace {

class ChainBuilderTest : public testing::Test {
protected:
    ChainBuilderTest() : m_Chain(7, Gullwing::Mail::ChainDirection::Outbound, "built") {}

    // Puts the filters into the fixture's chain, builds it with a fresh builder and returns the
    // failures. Every call also checks that Build returns true exactly when no failure was
    // reported, and that a successful build has one filter for each in the chain and a runner for
    // this very chain, not a copy. The builder is gone on return, so only the failures can be
    // examined afterwards.
    std::vector<FilterFailure> Build(std::vector<Gullwing::Mail::ChainFilter> filters) {
        m_Chain.Filters() = std::move(filters);
        ChainBuilder builder(&m_Chain);
        std::vector<FilterFailure> failures;
        const bool built = builder.Build(&m_Status, &failures);
        EXPECT_EQ(built, failures.empty());
        if (failures.empty()) {
            EXPECT_EQ(builder.Filters().size(), m_Chain.Filters().size());
            EXPECT_EQ(builder.Runner()->Chain(), &m_Chain);
        }
        return failures;
    }

    testing_support::TemporaryHome m_Home;
    // The builder works on a pointer to this chain, which as a member outlives each builder made
    // in Build.
    Gullwing::Mail::Chain m_Chain;
    Gullwing::Mail::StatusView m_Status;
};

TEST_F(ChainBuilderTest, AFilterThatCannotBeUsedIsReportedWithItsReason) {
    const std::string textFile = m_Home.Path("Text.so");
    testing_support::WriteWholeFile(textFile, "not a library\n");
    struct Case {
        const char* name;
        Gullwing::Mail::ChainFilter filter;
        std::string reasonStart;
    };
    // Only the start of each reason is compared, because the text after "cannot load: " comes from
    // loading the library and can differ between systems.
    const std::vector<Case> cases{
        {"a text file", FilterOf(textFile), "cannot load: " + textFile + ": "},
        {"a missing file", FilterOf(m_Home.Path("Gone.so")), "cannot load: "},
        {"no entry points", FilterOf(TestAddOn("NoEntryPoints")),
         "has no entry point instantiate_mailfilter"},
        {"not ready", FilterOf(TestAddOn("NotReadyFilter"), {{"why", "broken"}}),
         "not ready: broken"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A producer that works stands before the filter under test, so the single failure must
        // come from the second one.
        const std::vector<FilterFailure> failures =
            Build({FilterOf(TestAddOn("ListProducer")), test.filter});
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].addOnPath, test.filter.addOnPath.Std());
        // Searching backwards from position 0 can match only there, so a result of 0 means that
        // the reason begins with the expected text.
        EXPECT_EQ(failures[0].reason.rfind(test.reasonStart, 0), 0u) << failures[0].reason;
    }
}

TEST_F(ChainBuilderTest, EveryFilterIsTriedSoEachFailureIsReported) {
    const std::vector<FilterFailure> failures =
        Build({FilterOf(TestAddOn("NotReadyFilter"), {{"why", "first"}}),
               FilterOf(TestAddOn("AppendFilter")), FilterOf(TestAddOn("NoEntryPoints")),
               FilterOf(TestAddOn("NotReadyFilter"), {{"why", "last"}})});

    // Four filters and three failures, in the order of the chain. AppendFilter is usable and
    // leaves no entry, so failures[1] belongs to the third filter. The differing "why" settings
    // tell the first and last apart, though both use the same add-on.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0].reason, "not ready: first");
    EXPECT_EQ(failures[1].addOnPath, TestAddOn("NoEntryPoints"));
    EXPECT_EQ(failures[2].reason, "not ready: last");
}

TEST_F(ChainBuilderTest, TheRunnerReplacesAChainRunnerFieldOfTheStoredSettings) {
    // The producer is not ready without a runner of a chain.
    Gullwing::Mail::ChainFilter producer = FilterOf(TestAddOn("ListProducer"));
    // A null pointer is stored under the name the runner is passed by. If the filter were given
    // this field unchanged, it would find no runner.
    producer.settings.AddPointer("chain_runner", nullptr);

    // No failures means the producer was ready, so it received the real runner in place of the
    // stored null.
    EXPECT_TRUE(Build({producer, FilterOf(TestAddOn("AppendFilter"))}).empty());
    // The stored settings are left as they were.
    EXPECT_TRUE(m_Chain.Filters()[0].settings.HasPointer("chain_runner"));
}

TEST_F(ChainBuilderTest, AnAddOnWithoutAPanelSaysSo) {
    AddOnLibrary library;
    std::string error;
    // Loading succeeds although the add-on has no entry points; a missing one is noticed only when
    // it is asked for.
    ASSERT_EQ(library.Load(TestAddOn("NoEntryPoints"), &error), B_OK) << error;
    // The result is null and the error names the panel's entry point, unlike the filter's entry
    // point that a chain build reports for the same add-on.
    EXPECT_EQ(library.PanelEntry(&error), nullptr);
    EXPECT_EQ(error, "has no entry point instantiate_config_panel");
}

} // namespace
