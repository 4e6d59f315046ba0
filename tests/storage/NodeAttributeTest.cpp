/*
 * Checks how node attributes are stored as extended attributes of the file system and which status
 * each misuse gives. The tests write through BNode, BFile, BDirectory or BNodeInfo and compare
 * with the raw value from RawXattr, or plant a raw value with SetRawXattr and read it through the
 * classes. Attributes written by WriteAttr carry four type bytes before their data, while the MIME
 * type is stored as a bare string. The fixture skips its tests where the temporary directory takes
 * no user attributes; volumes without them, pipes and unreadable files have tests of their own.
 */
#include "TestEnvironment.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>
#include <NodeInfo.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using testing_support::WriteWholeFile;

namespace {

// The raw extended attribute, as other programs see it; "<missing>" when
// there is none.
std::string RawXattr(const std::string& path, const char* name) {
    // A value above 1024 bytes would fail with ERANGE and also read as "<missing>", so this suits
    // short values only.
    char value[1024];
    ssize_t length = getxattr(path.c_str(), name, value, sizeof(value));
    return length < 0 ? "<missing>" : std::string(value, size_t(length));
}

// ASSERT_EQ needs a void function, and its failure leaves only this helper; the calling test goes
// on.
void SetRawXattr(const std::string& path, const char* name, const std::string& value) {
    ASSERT_EQ(setxattr(path.c_str(), name, value.data(), value.size(), 0), 0) << strerror(errno);
}

// Reads with B_RAW_TYPE whatever type was stored, so it also serves attributes written as strings
// or integers. It gives at most 256 bytes.
std::string ReadData(BNode& node, const char* name, off_t offset = 0) {
    char buffer[256];
    ssize_t length = node.ReadAttr(name, B_RAW_TYPE, offset, buffer, sizeof(buffer));
    return length < 0 ? "<error>" : std::string(buffer, size_t(length));
}

} // namespace

class NodeAttributeTest : public testing::Test {
protected:
    // A failed assertion or a skip in SetUp keeps the test body from running, so the tests may
    // rely on an open node and working attributes.
    void SetUp() override {
        WriteWholeFile(m_Path, "message");
        ASSERT_EQ(m_Node.SetTo(m_Path.c_str()), B_OK);
        // The temporary directory must take user attributes for these tests.
        if (setxattr(m_Path.c_str(), "user.probe", "", 0, 0) != 0)
            GTEST_SKIP() << "no user attributes on " << m_Home.Root();
        // The listing tests compare the exact set of names, so the probe must not stay behind.
        removexattr(m_Path.c_str(), "user.probe");
    }

    // m_Path is built from m_Home, and members are initialised in the order of declaration, so
    // m_Home must stay first.
    testing_support::TemporaryHome m_Home;
    std::string m_Path = m_Home.Path("mail");
    BNode m_Node;
};

// Pins the stored layout byte by byte, since other programs can read it from the raw attribute.
TEST_F(NodeAttributeTest, AnAttributeIsTheBigEndianTypeFollowedByTheData) {
    BString spam("Spam");
    ASSERT_EQ(m_Node.WriteAttrString("MAIL:classification", &spam), B_OK);
    // Nine bytes: four for "CSTR", four for "Spam" and the closing NUL, which WriteAttrString
    // stores too. The explicit length keeps that NUL in the expected string.
    EXPECT_EQ(RawXattr(m_Path, "user.MAIL:classification"), std::string("CSTRSpam\0", 9));

    const float ratio = 0.75f;
    // The result counts data only: 4, although eight bytes are stored.
    EXPECT_EQ(m_Node.WriteAttr("MAIL:ratio_spam", B_FLOAT_TYPE, 0, &ratio, sizeof(ratio)), 4);
    // Only the type has a fixed byte order; the float keeps the bytes it has in memory.
    std::string expected = "FLOT" + std::string(reinterpret_cast<const char*>(&ratio), 4);
    EXPECT_EQ(RawXattr(m_Path, "user.MAIL:ratio_spam"), expected);

    attr_info info;
    ASSERT_EQ(m_Node.GetAttrInfo("MAIL:ratio_spam", &info), B_OK);
    EXPECT_EQ(info.type, B_FLOAT_TYPE);
    // The size leaves out the four type bytes.
    EXPECT_EQ(info.size, 4);
    float read = 0;
    EXPECT_EQ(m_Node.ReadAttr("MAIL:ratio_spam", B_FLOAT_TYPE, 0, &read, sizeof(read)), 4);
    EXPECT_EQ(read, ratio);

    BString text;
    EXPECT_EQ(m_Node.ReadAttrString("MAIL:classification", &text), B_OK);
    EXPECT_EQ(text, "Spam");
}

TEST_F(NodeAttributeTest, WritingAtAnOffsetKeepsTheBytesBeforeIt) {
    struct Case {
        off_t offset;
        std::string expected;
    };
    // A write keeps the bytes before its offset and drops what lay after its end: "XY" at 2 turns
    // "abcdef" into "abXY". At 8, past the six old bytes, positions 6 and 7 are filled with zeros.
    const Case cases[] = {
        {0, "XY"},
        {2, "abXY"},
        {6, "abcdefXY"},
        {8, std::string("abcdef\0\0XY", 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // A write at offset 0 replaces the whole value, so each case starts again from "abcdef"
        // with the string type.
        ASSERT_EQ(m_Node.WriteAttr("text", B_STRING_TYPE, 0, "abcdef", 6), 6);
        EXPECT_EQ(m_Node.WriteAttr("text", B_RAW_TYPE, c.offset, "XY", 2), 2);
        EXPECT_EQ(ReadData(m_Node, "text"), c.expected);
        attr_info info;
        ASSERT_EQ(m_Node.GetAttrInfo("text", &info), B_OK);
        EXPECT_EQ(info.type, B_RAW_TYPE) << "the write sets the type";
        EXPECT_EQ(info.size, off_t(c.expected.size()));
    }
    // With no earlier value, the three bytes before offset 3 are zeros.
    EXPECT_EQ(m_Node.WriteAttr("fresh", B_RAW_TYPE, 3, "Z", 1), 1);
    EXPECT_EQ(ReadData(m_Node, "fresh"), std::string("\0\0\0Z", 4));
    EXPECT_EQ(m_Node.WriteAttr("text", B_RAW_TYPE, -1, "Z", 1), B_BAD_VALUE);
}

TEST_F(NodeAttributeTest, ReadingStartsAtTheOffsetAndStopsAtTheEnd) {
    ASSERT_EQ(m_Node.WriteAttr("text", B_STRING_TYPE, 0, "abcdef", 6), 6);
    EXPECT_EQ(ReadData(m_Node, "text", 3), "def");
    // Offset 6 is just past the last byte. Reading there or further on gives zero bytes and no
    // error; only a negative offset is refused.
    EXPECT_EQ(ReadData(m_Node, "text", 6), "");
    EXPECT_EQ(ReadData(m_Node, "text", 100), "");
    char small[2];
    // The buffer is the limit here: two bytes from offset 1 of "abcdef" are "bc".
    EXPECT_EQ(m_Node.ReadAttr("text", B_STRING_TYPE, 1, small, sizeof(small)), 2);
    EXPECT_EQ(std::string(small, 2), "bc");
    EXPECT_EQ(m_Node.ReadAttr("text", B_STRING_TYPE, -1, small, sizeof(small)), B_BAD_VALUE);
}

TEST_F(NodeAttributeTest, MissingAttributesAreMissingEntries) {
    char buffer[8];
    attr_info info;
    BString text;
    EXPECT_EQ(m_Node.ReadAttr("none", B_STRING_TYPE, 0, buffer, sizeof(buffer)), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(m_Node.GetAttrInfo("none", &info), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(m_Node.ReadAttrString("none", &text), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(m_Node.RemoveAttr("none"), B_ENTRY_NOT_FOUND);

    // The data of an integer attribute is just four bytes to the node, so text will do.
    ASSERT_EQ(m_Node.WriteAttr("gone", B_INT32_TYPE, 0, "1234", 4), 4);
    EXPECT_EQ(m_Node.RemoveAttr("gone"), B_OK);
    EXPECT_EQ(RawXattr(m_Path, "user.gone"), "<missing>");
    EXPECT_EQ(m_Node.GetAttrInfo("gone", &info), B_ENTRY_NOT_FOUND);
}

TEST_F(NodeAttributeTest, AValueTooShortForATypeIsBadDataAndCanBeOverwritten) {
    // Two bytes cannot hold the four-byte type, so there is neither a type nor data to report.
    SetRawXattr(m_Path, "user.foreign", "ab");
    char buffer[8];
    attr_info info;
    BString text;
    EXPECT_EQ(m_Node.ReadAttr("foreign", B_STRING_TYPE, 0, buffer, sizeof(buffer)), B_BAD_DATA);
    EXPECT_EQ(m_Node.GetAttrInfo("foreign", &info), B_BAD_DATA);
    EXPECT_EQ(m_Node.ReadAttrString("foreign", &text), B_BAD_DATA);

    // Offset 1 would normally keep byte 0, but the malformed value counts as empty, so a zero
    // stands there instead of the old 'a'.
    EXPECT_EQ(m_Node.WriteAttr("foreign", B_RAW_TYPE, 1, "x", 1), 1);
    EXPECT_EQ(ReadData(m_Node, "foreign"), std::string("\0x", 2));
}

TEST_F(NodeAttributeTest, NamesMustBeNonEmptyAndFitTheSystemsLimit) {
    // "user." and the name together may have 255 bytes.
    const std::string longest(250, 'n');
    // The longest name that fits: 5 bytes of "user." and 250 of the name make 255.
    EXPECT_EQ(m_Node.WriteAttr(longest.c_str(), B_RAW_TYPE, 0, "v", 1), 1);
    EXPECT_EQ(ReadData(m_Node, longest.c_str()), "v");
    // 251 is the first length over the limit, as 5 + 251 = 256.
    for (size_t length : {251u, 255u, 256u, 1000u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'n');
        EXPECT_EQ(m_Node.WriteAttr(name.c_str(), B_RAW_TYPE, 0, "v", 1), B_NAME_TOO_LONG);
        // Even a read that asks for no bytes reports the name, so the name check does not depend
        // on a usable buffer.
        EXPECT_EQ(m_Node.ReadAttr(name.c_str(), B_RAW_TYPE, 0, nullptr, 0), B_NAME_TOO_LONG);
        EXPECT_EQ(m_Node.RemoveAttr(name.c_str()), B_NAME_TOO_LONG);
    }
    EXPECT_EQ(m_Node.WriteAttr("", B_RAW_TYPE, 0, "v", 1), B_BAD_VALUE);
    EXPECT_EQ(m_Node.WriteAttr(nullptr, B_RAW_TYPE, 0, "v", 1), B_BAD_VALUE);
}

TEST_F(NodeAttributeTest, ListingGivesTheUserAttributesWithoutTheirPrefix) {
    ASSERT_EQ(m_Node.WriteAttr("MAIL:subject", B_STRING_TYPE, 0, "Hi", 3), 3);
    ASSERT_EQ(m_Node.WriteAttr("MAIL:from", B_STRING_TYPE, 0, "me", 3), 3);
    // Another namespace, where the user may write one (root may).
    bool hasTrusted = setxattr(m_Path.c_str(), "trusted.hidden", "x", 1, 0) == 0;

    std::set<std::string> names;
    char name[B_ATTR_NAME_LENGTH];
    // The node keeps the position in the listing between calls, so each call gives the next name.
    // The set makes the comparison independent of the order the file system chooses.
    while (m_Node.GetNextAttrName(name) == B_OK)
        names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"MAIL:from", "MAIL:subject"}))
        << (hasTrusted ? "with a trusted attribute present" : "");
    // The end is lasting: another call gives the same status and does not start over. RewindAttrs
    // is needed for a second pass.
    EXPECT_EQ(m_Node.GetNextAttrName(name), B_ENTRY_NOT_FOUND);

    EXPECT_EQ(m_Node.RewindAttrs(), B_OK);
    int count = 0;
    while (m_Node.GetNextAttrName(name) == B_OK)
        count++;
    EXPECT_EQ(count, 2);
}

// Values and listings of every size read whole: small ones take one call,
// larger ones are sized first.
TEST_F(NodeAttributeTest, ValuesAndListingsOfAnySizeReadWhole) {
    // With the type bytes, these sizes store 4, 255, 256, 257 and 4004 bytes, so the middle three
    // lie just below, at and above 256.
    for (size_t size : {size_t(0), size_t(251), size_t(252), size_t(253), size_t(4000)}) {
        SCOPED_TRACE(size);
        std::string value(size, 'v');
        // A changing pattern shows a piece that is missing, repeated or misplaced, which a run of
        // equal letters would hide.
        for (size_t i = 0; i < size; i++)
            value[i] = char('a' + i % 26);
        ASSERT_EQ(m_Node.WriteAttr("value", B_RAW_TYPE, 0, value.data(), size), ssize_t(size));
        attr_info info;
        ASSERT_EQ(m_Node.GetAttrInfo("value", &info), B_OK);
        EXPECT_EQ(info.size, off_t(size));
        // One byte more than the value, so the returned count shows that reading stopped at the
        // end of the value and not of the buffer.
        std::string read(size + 1, '\0');
        EXPECT_EQ(m_Node.ReadAttr("value", B_RAW_TYPE, 0, read.data(), read.size()), ssize_t(size));
        EXPECT_EQ(read.substr(0, size), value);
    }
    // A listing longer than one small read, in the room one file has.
    ASSERT_EQ(m_Node.RemoveAttr("value"), B_OK);
    // With "user." and a closing NUL, ten names take 36 bytes and two take 37, which makes a raw
    // listing of at least 434 bytes.
    std::set<std::string> written;
    for (int i = 0; i < 12; i++) {
        const std::string name = "a rather long attribute name " + std::to_string(i);
        ASSERT_EQ(m_Node.WriteAttr(name.c_str(), B_RAW_TYPE, 0, "x", 1), 1);
        written.insert(name);
    }
    std::set<std::string> listed;
    char name[B_ATTR_NAME_LENGTH];
    while (m_Node.GetNextAttrName(name) == B_OK)
        listed.insert(name);
    EXPECT_EQ(listed, written);
}

// Each call on a node that was never set answers B_NO_INIT, while a node whose path could not be
// opened keeps the status of that failure.
TEST_F(NodeAttributeTest, AnUnsetNodeAnswersNoInit) {
    BNode node;
    char buffer[B_ATTR_NAME_LENGTH];
    attr_info info;
    BString text("x");
    EXPECT_EQ(node.InitCheck(), B_NO_INIT);
    EXPECT_EQ(node.ReadAttr("a", B_RAW_TYPE, 0, buffer, 1), B_NO_INIT);
    EXPECT_EQ(node.WriteAttr("a", B_RAW_TYPE, 0, "x", 1), B_NO_INIT);
    EXPECT_EQ(node.RemoveAttr("a"), B_NO_INIT);
    EXPECT_EQ(node.GetAttrInfo("a", &info), B_NO_INIT);
    EXPECT_EQ(node.ReadAttrString("a", &text), B_NO_INIT);
    EXPECT_EQ(node.WriteAttrString("a", &text), B_NO_INIT);
    EXPECT_EQ(node.GetNextAttrName(buffer), B_NO_INIT);
    EXPECT_EQ(BNode(m_Home.Path("none").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
}

TEST_F(NodeAttributeTest, DirectoriesAndFilesCarryAttributesToo) {
    BDirectory directory(m_Home.Root().c_str());
    ASSERT_EQ(directory.InitCheck(), B_OK);
    EXPECT_EQ(directory.WriteAttr("dir", B_INT32_TYPE, 0, "abcd", 4), 4);
    // "LONG" is the four-character form of B_INT32_TYPE.
    EXPECT_EQ(RawXattr(m_Home.Root(), "user.dir"), "LONGabcd");

    // Opening for reading only does not bar attribute writes: those depend on the permissions of
    // the file, not on the open mode. The separately opened m_Node then sees the new value.
    BFile file(m_Path.c_str(), B_READ_ONLY);
    EXPECT_EQ(file.WriteAttr("on-file", B_INT32_TYPE, 0, "abcd", 4), 4);
    EXPECT_EQ(ReadData(m_Node, "on-file"), "abcd");
}

TEST(NodeAttributeVolumeTest, AVolumeWithoutAttributesFailsWithAStatus) {
    // The proc file system takes no user attributes.
    const char* path = "/proc/self/status";
    // The probe has to fail for this test to mean anything, and ENOENT only says that there is no
    // such file here.
    if (setxattr(path, "user.probe", "x", 1, 0) == 0 || errno == ENOENT)
        GTEST_SKIP() << "no volume without user attributes here";
    BNode node(path);
    ASSERT_EQ(node.InitCheck(), B_OK);
    char buffer[8];
    // Only failure is checked, because the error for an unsupported attribute can differ between
    // file systems.
    EXPECT_LT(node.WriteAttr("MAIL:ratio_spam", B_FLOAT_TYPE, 0, "abcd", 4), 0);
    EXPECT_LT(node.ReadAttr("MAIL:ratio_spam", B_FLOAT_TYPE, 0, buffer, 4), 0);
    EXPECT_NE(node.RemoveAttr("MAIL:ratio_spam"), B_OK);
    BNodeInfo info(&node);
    EXPECT_NE(info.SetType("text/plain"), B_OK);
}

// A plain open of a pipe for reading waits until some process opens it for writing, so a blocking
// open in BNode or BFile would hang this test.
TEST(NodeAttributeSpecialFileTest, ANamedPipeOpensWithoutWaitingForAWriter) {
    testing_support::TemporaryHome home;
    const std::string path = home.Path("pipe");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    BNode node(path.c_str());
    EXPECT_EQ(node.InitCheck(), B_OK);
    EXPECT_LT(node.WriteAttr("a", B_RAW_TYPE, 0, "x", 1), 0) << "pipes take no user attributes";
    BFile file(path.c_str(), B_READ_ONLY);
    EXPECT_EQ(file.InitCheck(), B_OK);
}

namespace {

// Checks, as a user that is not root, what attributes do on files in
// directory that this user may not read. Gives the number of failed checks
// as exit code.
int CheckUnreadableFiles(const std::string& directory) {
    // Root passes permission checks, so the process must become an ordinary user before the files
    // say anything.
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        // The group goes first: once the user ID is given up, the process may no longer change its
        // group. The code 100 lies well above the number of checks, so it cannot be taken for a
        // count of failures.
        if (nobody == nullptr || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            return 100;
    }
    const std::string writeOnly = directory + "/write-only";
    const std::string closed = directory + "/closed";
    // Made after the change of user, so that this user owns the files and may change their modes.
    // The modes follow the writing, which they would otherwise prevent.
    WriteWholeFile(writeOnly, "");
    WriteWholeFile(closed, "");
    chmod(writeOnly.c_str(), 0200);
    chmod(closed.c_str(), 0000);

    int failures = 0;
    // This runs in a child process, where a failed gtest expectation would not reach the parent.
    // The message goes to stderr and the count travels in the exit code.
    auto check = [&failures](bool ok, const char* what) {
        if (!ok) {
            fprintf(stderr, "failed: %s\n", what);
            failures++;
        }
    };
    {
        // Writing a user attribute needs only write permission.
        BNode node(writeOnly.c_str());
        check(node.InitCheck() == B_OK, "write-only file opens as a node");
        check(node.WriteAttr("a", B_RAW_TYPE, 0, "x", 1) == 1, "write-only file takes a write");
        char buffer[4];
        check(node.ReadAttr("a", B_RAW_TYPE, 0, buffer, 4) == B_PERMISSION_DENIED,
              "write-only file refuses a read");
        // At offset 1 the node has to fetch byte 0 first, and reading a user attribute needs read
        // permission. The write at offset 0 above replaces everything and needs no read.
        check(node.WriteAttr("a", B_RAW_TYPE, 1, "y", 1) == B_PERMISSION_DENIED,
              "keeping earlier bytes needs a read");
    }
    {
        // Mode 0000 still lets the node open, so the refusal comes with the attribute call. BFile
        // needs the content and already fails when opening.
        BNode node(closed.c_str());
        check(node.InitCheck() == B_OK, "closed file opens as a node");
        check(node.WriteAttr("a", B_RAW_TYPE, 0, "x", 1) == B_PERMISSION_DENIED,
              "closed file refuses a write");
        check(BFile(closed.c_str(), B_READ_ONLY).InitCheck() == B_PERMISSION_DENIED,
              "closed file does not open for reading");
    }
    return failures;
}

} // namespace

TEST(NodeAttributePermissionTest, FilesTheUserMayNotReadStillTakeAttributesWhereAllowed) {
    if (geteuid() == 0 && getpwnam("nobody") == nullptr)
        GTEST_SKIP() << "no unprivileged user to test with";
    testing_support::TemporaryHome home;
    const std::string directory = home.Path("shared");
    ASSERT_EQ(mkdir(directory.c_str(), 0777), 0);
    // The umask may have cut the mode given to mkdir, and the other user must be able to create
    // files here.
    ASSERT_EQ(chmod(directory.c_str(), 0777), 0);
    // Others may pass through the home directory to reach "shared" but cannot list it.
    ASSERT_EQ(chmod(home.Root().c_str(), 0711), 0);
    if (setxattr(directory.c_str(), "user.probe", "", 0, 0) != 0)
        GTEST_SKIP() << "no user attributes on " << home.Root();
    // EXPECT_EXIT runs the statement in a child process, so giving up root there leaves the other
    // tests unaffected.
    EXPECT_EXIT(exit(CheckUnreadableFiles(directory)), testing::ExitedWithCode(0), "");
}

// Takes over the open node, the path and the skip from the attribute tests.
class NodeInfoTest : public NodeAttributeTest {};

TEST_F(NodeInfoTest, TheTypeIsThePlainStringInMimeType) {
    BNodeInfo info(&m_Node);
    ASSERT_EQ(info.InitCheck(), B_OK);
    EXPECT_EQ(info.SetType("text/x-email"), B_OK);
    // No type bytes come first here, unlike an attribute written with WriteAttr, so other programs
    // can read the string as it is.
    EXPECT_EQ(RawXattr(m_Path, "user.mime_type"), "text/x-email");
    char type[B_MIME_TYPE_LENGTH];
    EXPECT_EQ(info.GetType(type), B_OK);
    EXPECT_STREQ(type, "text/x-email");

    // Other programs may end the string with a NUL.
    SetRawXattr(m_Path, "user.mime_type", std::string("text/plain\0", 11));
    // The stored eleven bytes are ten characters and a NUL, and the NUL must not count as part of
    // the type.
    EXPECT_EQ(info.GetType(type), B_OK);
    EXPECT_STREQ(type, "text/plain");

    // A null type removes the attribute, whereas an empty string is refused as a bad value.
    EXPECT_EQ(info.SetType(nullptr), B_OK);
    EXPECT_EQ(info.GetType(type), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(info.SetType(nullptr), B_OK) << "removing a missing type is no error";
}

TEST_F(NodeInfoTest, OverlongTypesAndUnsetNodesAreRefused) {
    BNodeInfo info(&m_Node);
    // A string of exactly B_MIME_TYPE_LENGTH characters leaves no room for the NUL in a buffer of
    // that size, so it is the shortest one refused.
    const std::string tooLong(size_t(B_MIME_TYPE_LENGTH), 't');
    EXPECT_EQ(info.SetType(tooLong.c_str()), B_BAD_VALUE);
    EXPECT_EQ(info.SetType(""), B_BAD_VALUE);
    // Planted raw because SetType refuses it. GetType must then report bad data rather than cut
    // the string or run past the buffer.
    SetRawXattr(m_Path, "user.mime_type", tooLong);
    char type[B_MIME_TYPE_LENGTH];
    EXPECT_EQ(info.GetType(type), B_BAD_DATA);

    BNode unset;
    // The info object passes on the status of its node; a null node is a bad value instead.
    BNodeInfo unsetInfo(&unset);
    EXPECT_EQ(unsetInfo.InitCheck(), B_NO_INIT);
    EXPECT_EQ(unsetInfo.GetType(type), B_NO_INIT);
    EXPECT_EQ(unsetInfo.SetType("text/plain"), B_NO_INIT);
    EXPECT_EQ(BNodeInfo(nullptr).InitCheck(), B_BAD_VALUE);
}
