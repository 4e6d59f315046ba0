// The platform's scripting answers: the suites of a handler, of the
// application and of a subclass that adds its own, in their order and with
// their descriptions, locally and from another process; the properties every
// handler and the application answer; and the B_MESSAGE_NOT_UNDERSTOOD that
// a scripting message nobody takes gets.
#include "MessagingTestSupport.h"
#include "RemoteApp.h"
#include "TestEnvironment.h"

#include <AppDefs.h>
#include <Application.h>
#include <Handler.h>
#include <Message.h>
#include <Messenger.h>
#include <PropertyInfo.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace messaging_test;

namespace {

constexpr const char* kSignature = "application/x-vnd.chaffwick-suites-test";
constexpr const char* kHandlerSuite = "suite/vnd.Be-handler";
constexpr const char* kApplicationSuite = "suite/vnd.Be-application";
constexpr const char* kOwnSuite = "suite/x-vnd.chaffwick-colours";
constexpr bigtime_t kTimeout = 10000000;

// The empty last row ends the table, since BPropertyInfo counts rows up to the first one without a
// name. Row 0 lists B_GET_PROPERTY alone, so any other command on "Colour" finds no match.
property_info gColourProperties[] = {
    {"Colour", {B_GET_PROPERTY}, {B_DIRECT_SPECIFIER}, "Returns the colour.", 0, {}, {}, {}},
    {},
};

class PlainApp : public BApplication {
public:
    PlainApp() : BApplication(kSignature) {}
};

// Adds a suite of its own and answers GET "Colour", as the server does with
// its property table.
class ColourApp : public BApplication {
public:
    ColourApp() : BApplication(kSignature) {}

    // Claims "Colour" in any letter case by name and form alone, without looking at the command. A
    // B_SET_PROPERTY for it therefore also stops here and is only turned away in MessageReceived.
    // Everything else has to go to BApplication, or "Name", "Suites" and "InternalName" would no
    // longer resolve.
    BHandler* ResolveSpecifier(BMessage* message, int32 index, BMessage* specifier, int32 form,
                               const char* property) override {
        if (form == B_DIRECT_SPECIFIER && strcasecmp(property, "Colour") == 0)
            return this;
        return BApplication::ResolveSpecifier(message, index, specifier, form, property);
    }

    void MessageReceived(BMessage* message) override {
        int32 index = 0;
        int32 form = 0;
        const char* property = nullptr;
        BMessage specifier;
        // A message without a specifier fails at GetCurrentSpecifier and goes on to the base
        // class. FindMatch returns the row number or a negative value; "Colour" is row 0, so the
        // test must be >= 0.
        if (message->GetCurrentSpecifier(&index, &specifier, &form, &property) == B_OK &&
            BPropertyInfo(gColourProperties)
                    .FindMatch(message, index, &specifier, form, property) >= 0) {
            BMessage reply(B_REPLY);
            reply.AddString("result", "green");
            message->SendReply(&reply);
            return;
        }
        BApplication::MessageReceived(message);
    }

    status_t GetSupportedSuites(BMessage* data) override {
        // The order of the calls is the order of the answer: the own suite is added first, then
        // the base class appends the application's and the handler's. If adding fails, its status
        // is returned and the base class is not asked.
        const status_t status =
            add_supported_suite(data, kOwnSuite, BPropertyInfo(gColourProperties));
        return status == B_OK ? BApplication::GetSupportedSuites(data) : status;
    }
};

std::vector<std::string> Suites(const BMessage& reply) {
    std::vector<std::string> suites;
    const char* suite = nullptr;
    // The first index without a string ends the list, so a reply with no "suites" field gives an
    // empty vector. The names are copied because the found pointers belong to the reply.
    for (int32 i = 0; reply.FindString("suites", i, &suite) == B_OK; i++)
        suites.emplace_back(suite);
    return suites;
}

// The property names of the suite description at index, one row each.
std::vector<std::string> Described(const BMessage& reply, int32 index) {
    const void* data = nullptr;
    ssize_t size = 0;
    // A missing or unreadable description yields a marker in place of names. The comparison in
    // ExpectSuites then fails with "(none)" or "(malformed)" in its text, which an empty list
    // would not tell apart from a suite without properties.
    if (reply.FindData("messages", B_PROPERTY_INFO_TYPE, index, &data, &size) != B_OK)
        return {"(none)"};
    BPropertyInfo info;
    if (info.Unflatten(B_PROPERTY_INFO_TYPE, data, size) != B_OK)
        return {"(malformed)"};
    std::vector<std::string> names;
    for (int32 i = 0; i < info.CountProperties(); i++)
        names.emplace_back(info.Properties()[i].name);
    return names;
}

// Sends synchronously, with ten seconds each for delivery and for the reply. A failure is reported
// with EXPECT because gtest's ASSERT macros need a function that returns void; the caller still
// gets a message and its own checks run on it.
BMessage Send(const BMessenger& target, uint32 what, std::vector<const char*> specifiers = {}) {
    BMessage request(what);
    for (const char* property : specifiers)
        request.AddSpecifier(property);
    BMessage reply;
    EXPECT_EQ(target.SendMessage(&request, &reply, kTimeout, kTimeout), B_OK);
    return reply;
}

// Both lists need one entry per suite, in the same order, because suites[i] labels a mismatch in
// described[i]. The ASSERTs leave only this function, so the calling test goes on after them.
void ExpectSuites(const BMessage& reply, const std::vector<std::string>& suites,
                  const std::vector<std::vector<std::string>>& described) {
    EXPECT_EQ(reply.what, B_REPLY);
    // The default of -1 makes a reply without an "error" field fail, where B_OK as the default
    // would hide it.
    EXPECT_EQ(reply.GetInt32("error", -1), B_OK);
    EXPECT_EQ(Suites(reply), suites);
    type_code type = 0;
    int32 count = 0;
    ASSERT_EQ(reply.GetInfo("messages", &type, &count), B_OK);
    EXPECT_EQ(type, B_PROPERTY_INFO_TYPE);
    // Must stop here on a wrong count, or the loop would index past the end of described.
    ASSERT_EQ(size_t(count), described.size());
    for (int32 i = 0; i < count; i++)
        EXPECT_EQ(Described(reply, i), described[size_t(i)]) << suites[size_t(i)];
}

// Compared as whole vectors, so the order of the properties counts as well as their names.
const std::vector<std::string> kHandlerProperties = {"Suites", "InternalName"};
const std::vector<std::string> kApplicationProperties = {"Name"};

// A handler in a looper of its own, for one test.
class HandlerInLooper {
public:
    HandlerInLooper() : m_Looper(new TestLooper(&m_Recorder)), m_Handler("plain") {
        m_Looper->AddHandler(&m_Handler);
        m_Looper->Run();
    }
    ~HandlerInLooper() {
        // Quit needs the lock and deletes the looper, so m_Looper is neither deleted nor used
        // afterwards. Doing this in the destructor body ends the loop while the handler and the
        // recorder, destroyed after it, still exist.
        if (m_Looper->Lock())
            m_Looper->Quit();
    }
    BMessenger Messenger() const { return BMessenger(&m_Handler); }

private:
    // Has to stay before m_Looper: members are built in the order of declaration, and the looper's
    // constructor is given this recorder's address.
    Recorder m_Recorder;
    TestLooper* m_Looper;
    BHandler m_Handler;
};

// The answers that come to a handler given as the reply address.
class ReplyCatcher : public BHandler {
public:
    explicit ReplyCatcher(Recorder* recorder) : BHandler("catcher"), m_Recorder(recorder) {}
    // Records every message as its code and its error, such as "MNOT" followed by the number of
    // B_BAD_SCRIPT_SYNTAX; a message without an error shows 0. Nothing is passed to BHandler, so
    // no answer causes a further one.
    void MessageReceived(BMessage* message) override {
        m_Recorder->Add(CodeText(message->what) + " " +
                        std::to_string(message->GetInt32("error", 0)));
    }

private:
    Recorder* m_Recorder;
};

} // namespace

TEST(SupportedSuitesTest, AHandlerDescribesItsSuiteAndAnswersItsOwnProperties) {
    HandlerInLooper looper;
    const BMessenger handler = looper.Messenger();
    ExpectSuites(Send(handler, B_GET_SUPPORTED_SUITES), {kHandlerSuite}, {kHandlerProperties});
    // The property is listed as "Suites" and asked for as "suites": letter case does not matter,
    // and the answer equals that of B_GET_SUPPORTED_SUITES.
    ExpectSuites(Send(handler, B_GET_PROPERTY, {"suites"}), {kHandlerSuite}, {kHandlerProperties});

    const BMessage name = Send(handler, B_GET_PROPERTY, {"InternalName"});
    EXPECT_EQ(name.what, B_REPLY);
    EXPECT_STREQ(name.GetString("result", ""), "plain");
    EXPECT_EQ(name.GetInt32("error", -1), B_OK);
}

TEST(SupportedSuitesTest, TheApplicationPutsItsSuiteBeforeTheHandlers) {
    // Declared before the application so that it is destroyed after it.
    testing_support::TemporaryHome home;
    AppThread<PlainApp> app;
    ExpectSuites(Send(be_app_messenger, B_GET_SUPPORTED_SUITES), {kApplicationSuite, kHandlerSuite},
                 {kApplicationProperties, kHandlerProperties});
    EXPECT_STREQ(Send(be_app_messenger, B_GET_PROPERTY, {"NAME"}).GetString("result", ""),
                 kSignature);
    // The application's handler name is its signature, so "InternalName" and "Name" give the same
    // text through different suites.
    EXPECT_STREQ(Send(be_app_messenger, B_GET_PROPERTY, {"InternalName"}).GetString("result", ""),
                 kSignature);
}

TEST(SupportedSuitesTest, ASubclassSuiteComesFirstAndThePlatformsStillAnswer) {
    testing_support::TemporaryHome home;
    AppThread<ColourApp> app;
    const std::vector<std::string> suites = {kOwnSuite, kApplicationSuite, kHandlerSuite};
    const std::vector<std::vector<std::string>> described = {
        {"Colour"}, kApplicationProperties, kHandlerProperties};
    ExpectSuites(Send(be_app_messenger, B_GET_SUPPORTED_SUITES), suites, described);
    ExpectSuites(Send(be_app_messenger, B_GET_PROPERTY, {"Suites"}), suites, described);
    EXPECT_STREQ(Send(be_app_messenger, B_GET_PROPERTY, {"Colour"}).GetString("result", ""),
                 "green");
    EXPECT_STREQ(Send(be_app_messenger, B_GET_PROPERTY, {"Name"}).GetString("result", ""),
                 kSignature);

    // A property of the suite with a command it does not take falls through.
    const BMessage wrong = Send(be_app_messenger, B_SET_PROPERTY, {"Colour"});
    // ResolveSpecifier took the message for its name, but no row allows B_SET_PROPERTY, so
    // MessageReceived left the refusal to BApplication.
    EXPECT_EQ(wrong.what, B_MESSAGE_NOT_UNDERSTOOD);
    EXPECT_EQ(wrong.GetInt32("error", B_OK), B_BAD_SCRIPT_SYNTAX);
    EXPECT_STREQ(wrong.GetString("message", ""),
                 "No handler understands this scripting message for the property \"Colour\"");
}

TEST(SupportedSuitesTest, AnotherProcessGetsTheApplicationsSuites) {
    testing_support::TemporaryHome home;
    RemoteApp remote(kSignature);
    ASSERT_TRUE(remote.Serving());
    status_t status = B_NO_INIT;
    // A team of -1 accepts any running application with this signature. The status starts as
    // B_NO_INIT, so a constructor that never set it would fail the next check.
    const BMessenger server(kSignature, -1, &status);
    ASSERT_EQ(status, B_OK);
    // Makes sure that the messages below really leave this process.
    ASSERT_FALSE(server.IsTargetLocal());
    const BMessage reply = Send(server, B_GET_SUPPORTED_SUITES);
    EXPECT_TRUE(reply.IsSourceRemote());
    ExpectSuites(reply, {kApplicationSuite, kHandlerSuite},
                 {kApplicationProperties, kHandlerProperties});
}

TEST(SupportedSuitesTest, ScriptingMessagesThatNobodyTakesAreNotUnderstood) {
    HandlerInLooper looper;
    const BMessenger handler = looper.Messenger();
    struct Case {
        uint32 what;
        std::vector<const char*> specifiers; // innermost first, as added
        const char* text;
    };
    // A property that is not taken is named together with the handler, whether it is unknown or
    // known but not settable. Without a specifier there is no name to report, and the text is the
    // general one.
    const Case cases[] = {
        {B_SET_PROPERTY,
         {"InternalName"},
         "Unknown property \"InternalName\" for handler \"plain\""},
        {B_GET_PROPERTY, {"Colour"}, "Unknown property \"Colour\" for handler \"plain\""},
        {B_GET_PROPERTY, {}, "No handler understands this scripting message"},
        {B_EXECUTE_PROPERTY, {}, "No handler understands this scripting message"},
    };
    for (const Case& c : cases) {
        const BMessage reply = Send(handler, c.what, c.specifiers);
        EXPECT_EQ(reply.what, B_MESSAGE_NOT_UNDERSTOOD) << c.text;
        EXPECT_EQ(reply.GetInt32("error", B_OK), B_BAD_SCRIPT_SYNTAX) << c.text;
        EXPECT_STREQ(reply.GetString("message", ""), c.text);
    }

    // Another form of specifier is not the direct one the properties take.
    BMessage indexed(B_GET_PROPERTY);
    // The cast selects the overload for an index; a bare 0 could also be read as a null pointer
    // for the one that takes a name.
    indexed.AddSpecifier("InternalName", int32(0));
    BMessage reply;
    ASSERT_EQ(handler.SendMessage(&indexed, &reply, kTimeout, kTimeout), B_OK);
    EXPECT_EQ(reply.what, B_MESSAGE_NOT_UNDERSTOOD);
    EXPECT_EQ(reply.GetInt32("error", B_OK), B_BAD_SCRIPT_SYNTAX);

    // Other messages are not understood as before, without an error.
    const BMessage plain = Send(handler, FourCC('P', 'L', 'N', 'E'));
    EXPECT_EQ(plain.what, B_MESSAGE_NOT_UNDERSTOOD);
    EXPECT_FALSE(plain.HasInt32("error"));
}

TEST(SupportedSuitesTest, TheAnswerReachesAReplyHandlerWhenNobodyWaits) {
    HandlerInLooper looper;
    Recorder recorder;
    auto* catcherLooper = new TestLooper(&recorder);
    ReplyCatcher catcher(&recorder);
    catcherLooper->AddHandler(&catcher);
    catcherLooper->Run();

    // Carries no specifier, so the expected answer is the refusal and not a value.
    BMessage request(B_GET_PROPERTY);
    // This form returns once the request is delivered; the answer goes to the catcher's looper
    // later. Events() may only be read after WaitForCount has seen it.
    EXPECT_EQ(looper.Messenger().SendMessage(&request, &catcher), B_OK);
    ASSERT_TRUE(recorder.WaitForCount(1));
    EXPECT_EQ(recorder.Events()[0], "MNOT " + std::to_string(B_BAD_SCRIPT_SYNTAX));
    // The looper must be gone before catcher and recorder leave scope, as it refers to both.
    if (catcherLooper->Lock())
        catcherLooper->Quit();
}
