/*
 * Checks which strings count as MIME types and how BMimeType objects hold, split and compare them.
 * Type tables are run through both the static check and the object, which must agree. The other
 * tests follow one object through setting, failing and unsetting, then cover supertypes, equality
 * and containment, including unset and null operands.
 */
#include <MimeType.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct ValidityCase {
    std::string type;
    bool valid;
};

TEST(MimeTypeTest, ValidityFollowsTheTokenRules) {
    // The length limit counts the whole string: "text/" is 5 bytes, so 250 more make 255 and pass,
    // while 251 make 256 and fail. Parameters are not part of a type, so even a bare trailing
    // semicolon is refused.
    const ValidityCase cases[] = {
        {"text/plain", true},
        {"text", true},
        {"application/vnd.ms-excel", true},
        {"application/x-vnd.quillmoss.ChaffwickServer", true},
        {"TEXT/HTML", true},
        {"x+y/a!#$%&'*-.^_`{|}~", true},
        {"", false},
        {"/plain", false},
        {"text/", false},
        {"text/plain/extra", false},
        {"text /plain", false},
        {"text/pl ain", false},
        {"text/plain;", false},
        {"text/plain; charset=utf-8", false},
        {"te(x)t/plain", false},
        {"text/\"plain\"", false},
        {"text/pl\xc3\xa4in", false},
        {"text/pl\tain", false},
        {"text/" + std::string(250, 'a'), true}, // 255 bytes
        {"text/" + std::string(251, 'a'), false},
    };
    for (const ValidityCase& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(BMimeType::IsValid(c.type.c_str()), c.valid);
        BMimeType type(c.type.c_str());
        EXPECT_EQ(type.InitCheck(), c.valid ? B_OK : B_BAD_VALUE);
        EXPECT_EQ(type.IsValid(), c.valid);
        if (c.valid)
            EXPECT_STREQ(type.Type(), c.type.c_str());
        else
            EXPECT_EQ(type.Type(), nullptr);
    }
    EXPECT_FALSE(BMimeType::IsValid(nullptr));
}

TEST(MimeTypeTest, SettingAndUnsettingTrackTheState) {
    BMimeType type;
    EXPECT_EQ(type.InitCheck(), B_NO_INIT);
    EXPECT_EQ(type.Type(), nullptr);
    EXPECT_EQ(type.SetTo("Text/Plain"), B_OK);
    EXPECT_STREQ(type.Type(), "Text/Plain"); // the case stays as given
    // A refused value does not leave the previous one in place: "Text/Plain" is gone afterwards.
    EXPECT_EQ(type.SetTo("not a type"), B_BAD_VALUE);
    EXPECT_EQ(type.Type(), nullptr);
    EXPECT_EQ(type.SetTo(nullptr), B_BAD_VALUE);
    type.SetTo("text");
    type.Unset();
    // Unset gives B_NO_INIT, whereas a refused SetTo gives B_BAD_VALUE, so the two empty states
    // can be told apart.
    EXPECT_EQ(type.InitCheck(), B_NO_INIT);
    EXPECT_FALSE(type.IsValid());
}

TEST(MimeTypeTest, SupertypesAreTheFirstToken) {
    BMimeType super;
    EXPECT_EQ(BMimeType("Image/PNG").GetSupertype(&super), B_OK);
    EXPECT_STREQ(super.Type(), "Image");
    EXPECT_TRUE(super.IsSupertypeOnly());
    EXPECT_FALSE(BMimeType("image/png").IsSupertypeOnly());
    // A type without a slash is already a supertype and has none of its own to give.
    EXPECT_EQ(BMimeType("image").GetSupertype(&super), B_BAD_VALUE);
    EXPECT_EQ(BMimeType("image/png").GetSupertype(nullptr), B_BAD_VALUE);
    EXPECT_EQ(BMimeType().GetSupertype(&super), B_NO_INIT);
    EXPECT_FALSE(BMimeType().IsSupertypeOnly());
}

TEST(MimeTypeTest, ComparisonsIgnoreCase) {
    EXPECT_TRUE(BMimeType("text/plain") == BMimeType("TEXT/Plain"));
    EXPECT_TRUE(BMimeType("text/plain") == "Text/PLAIN");
    EXPECT_FALSE(BMimeType("text/plain") == BMimeType("text/html"));
    // Equality needs the whole type to match; a supertype matching its subtypes is left to
    // Contains.
    EXPECT_FALSE(BMimeType("text/plain") == "text");
    EXPECT_FALSE(BMimeType("text/plain") == BMimeType());
    EXPECT_FALSE(BMimeType("text/plain") == static_cast<const char*>(nullptr));
    // Two unset types are equal, and a null string compares like an unset type.
    EXPECT_TRUE(BMimeType() == BMimeType());
    EXPECT_TRUE(BMimeType() == static_cast<const char*>(nullptr));
}

struct ContainsCase {
    const char* container;
    const char* type;
    bool contains;
};

TEST(MimeTypeTest, ASupertypeContainsItsSubtypes) {
    // Containment is by whole token: "text" contains "text/plain" but not "texts/plain", and "tex"
    // does not contain "text/plain". A plain prefix comparison would get both wrong. A type also
    // contains itself.
    const ContainsCase cases[] = {
        {"text", "text/plain", true},   {"TEXT", "text/HTML", true},
        {"text", "Text", true},         {"text/plain", "TEXT/PLAIN", true},
        {"text/plain", "text", false},  {"text/plain", "text/html", false},
        {"text", "texts/plain", false}, {"text", "image/png", false},
        {"tex", "text/plain", false},
    };
    for (const ContainsCase& c : cases) {
        SCOPED_TRACE(std::string(c.container) + " " + c.type);
        BMimeType container(c.container);
        BMimeType type(c.type);
        EXPECT_EQ(container.Contains(&type), c.contains);
    }
    BMimeType text("text");
    BMimeType unset;
    EXPECT_FALSE(text.Contains(&unset));
    EXPECT_FALSE(unset.Contains(&text));
    EXPECT_FALSE(text.Contains(nullptr));
}

} // namespace
