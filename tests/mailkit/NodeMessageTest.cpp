// The node reader: every attribute of a file becomes a field of its name and
// type, strings without their NUL, fields of the same name replaced; what
// cannot be read is left out, and only opening and listing give a status.
#include "TestEnvironment.h"

#include <Errors.h>
#include <Message.h>
#include <Node.h>
#include <NodeMessage.h>
#include <TypeConstants.h>

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr type_code kRawType = FourCC('R', 'A', 'W', 'T');
constexpr uint32 kTestCode = FourCC('T', 'E', 'S', 'T');

class NodeMessageTest : public testing::Test {
protected:
    void SetUp() override {
        testing_support::WriteWholeFile(m_Path, "Subject: queued\n\nbody\n");
        if (setxattr(m_Path.c_str(), "user.probe", "", 0, 0) != 0)
            GTEST_SKIP() << "no user attributes on " << m_Home.Root();
        removexattr(m_Path.c_str(), "user.probe");
        ASSERT_EQ(m_Node.SetTo(m_Path.c_str()), B_OK);
    }

    void Write(const char* name, type_code type, const std::string& data) {
        ASSERT_EQ(m_Node.WriteAttr(name, type, 0, data.data(), data.size()), ssize_t(data.size()))
            << name;
    }

    testing_support::TemporaryHome m_Home;
    std::string m_Path = m_Home.Path("message.eml");
    BNode m_Node;
};

std::string Bytes(const void* data, size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

// The one item of the field, as its type and bytes; type 0 when the message
// has no such field or more than one item.
std::pair<type_code, std::string> ItemOf(const BMessage& message, const char* name) {
    type_code type = 0;
    int32 count = 0;
    const void* data = nullptr;
    ssize_t size = 0;
    if (message.GetInfo(name, &type, &count) != B_OK || count != 1 ||
        message.FindData(name, type, &data, &size) != B_OK)
        return {0, ""};
    return {type, Bytes(data, size_t(size))};
}

TEST_F(NodeMessageTest, EachAttributeBecomesAFieldOfItsNameAndType) {
    const int32 flags = 5;
    const std::string flagBytes = Bytes(&flags, sizeof flags);
    struct Case {
        const char* name;
        type_code type;
        std::string stored;
        // Type 0: no field.
        type_code fieldType;
        std::string fieldBytes; // a string's bytes with the NUL the message keeps
    };
    const Case cases[] = {
        {"MAIL:status", B_STRING_TYPE, std::string("Sent\0", 5), B_STRING_TYPE,
         std::string("Sent\0", 5)},
        {"MAIL:subject", B_STRING_TYPE, "no NUL", B_STRING_TYPE, std::string("no NUL\0", 7)},
        {"MAIL:to", B_STRING_TYPE, std::string("a@b\0junk", 8), B_STRING_TYPE,
         std::string("a@b\0", 4)},
        {"MAIL:from", B_STRING_TYPE, "", B_STRING_TYPE, std::string("\0", 1)},
        {"MAIL:flags", B_INT32_TYPE, flagBytes, B_INT32_TYPE, flagBytes},
        {"MAIL:chain", B_INT32_TYPE, "abc", 0, ""},
        {"MAIL:when", B_INT32_TYPE, "", 0, ""},
        {"blob", kRawType, std::string("\0\1\2\xff", 4), kRawType, std::string("\0\1\2\xff", 4)},
        {"empty", kRawType, "", kRawType, ""},
        {"big", B_INT64_TYPE, std::string(8, '\x11'), B_INT64_TYPE, std::string(8, '\x11')},
        {"short big", B_INT64_TYPE, std::string(7, '\x11'), 0, ""},
    };
    for (const Case& c : cases)
        Write(c.name, c.type, c.stored);
    // Stored without the four bytes of its type: not an attribute of ours.
    ASSERT_EQ(setxattr(m_Path.c_str(), "user.damaged", "ab", 2, 0), 0) << strerror(errno);

    BMessage message;
    ASSERT_EQ(m_Node >> message, B_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [type, bytes] = ItemOf(message, c.name);
        EXPECT_EQ(type, c.fieldType);
        EXPECT_EQ(bytes, c.fieldBytes);
    }
    EXPECT_FALSE(message.HasData("damaged", B_ANY_TYPE));
    int32 value = 0;
    EXPECT_EQ(message.FindInt32("MAIL:flags", &value), B_OK);
    EXPECT_EQ(value, 5);
    const char* status = nullptr;
    EXPECT_EQ(message.FindString("MAIL:status", &status), B_OK);
    EXPECT_STREQ(status, "Sent");
}

TEST_F(NodeMessageTest, ReadingAgainReplacesFieldsOfTheSameNameAndKeepsTheOthers) {
    Write("MAIL:status", B_STRING_TYPE, std::string("Error\0", 6));
    Write("MAIL:flags", B_INT32_TYPE, std::string("\1\0\0\0", 4));
    BMessage message;
    message.AddString("kept", "yes");
    // A field of the attribute's name but of another type gives way too.
    message.AddInt32("MAIL:status", 7);
    ASSERT_EQ(m_Node >> message, B_OK);
    ASSERT_EQ(m_Node >> message, B_OK);
    EXPECT_EQ(ItemOf(message, "MAIL:status"),
              std::make_pair(type_code(B_STRING_TYPE), std::string("Error\0", 6)));
    EXPECT_EQ(ItemOf(message, "MAIL:flags"),
              std::make_pair(type_code(B_INT32_TYPE), std::string("\1\0\0\0", 4)));
    EXPECT_EQ(ItemOf(message, "kept"),
              std::make_pair(type_code(B_STRING_TYPE), std::string("yes\0", 4)));
}

TEST_F(NodeMessageTest, AFileWithoutAttributesLeavesTheMessageAsItWas) {
    BMessage message(kTestCode);
    message.AddString("kept", "yes");
    ASSERT_EQ(m_Node >> message, B_OK);
    EXPECT_EQ(message.CountNames(B_ANY_TYPE), 1);
    EXPECT_EQ(message.what, kTestCode);
}

TEST_F(NodeMessageTest, ANodeThatIsNotOpenGivesItsStatusAndNoFields) {
    BNode unset;
    BNode missing(m_Home.Path("gone.eml").c_str());
    BMessage message;
    EXPECT_EQ(unset >> message, B_NO_INIT);
    EXPECT_EQ(missing >> message, B_ENTRY_NOT_FOUND);
    EXPECT_TRUE(message.IsEmpty());
}

} // namespace
