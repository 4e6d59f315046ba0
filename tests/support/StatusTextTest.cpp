/*
 * Pins the numeric values of the status codes, their translation from errno and the text for each.
 * Codes made by StatusFromErrno are passed on to StatusText, so the two must agree on how an errno
 * without a named status is encoded.
 */
#include <Errors.h>

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

TEST(StatusCodes, KeepTheirTraditionalValues) {
    EXPECT_EQ(B_OK, 0);
    EXPECT_EQ(B_ERROR, -1);
    // These codes are negative as status_t; the cast lets them be compared with their usual
    // hexadecimal form.
    EXPECT_EQ(uint32_t(B_NO_MEMORY), 0x80000000u);
    EXPECT_EQ(uint32_t(B_BAD_VALUE), 0x80000005u);
    EXPECT_EQ(uint32_t(B_BAD_TYPE), 0x80000004u);
    EXPECT_EQ(uint32_t(B_BAD_INDEX), 0x80000003u);
    EXPECT_EQ(uint32_t(B_TIMED_OUT), 0x80000009u);
    EXPECT_EQ(uint32_t(B_ENTRY_NOT_FOUND), 0x80006003u);
    EXPECT_EQ(uint32_t(B_NAME_TOO_LONG), 0x80006004u);
    EXPECT_EQ(uint32_t(B_ENOMSG), 0x80007027u);
    // The same code read as signed: 0x80007027 is 2147512359, less 2^32 gives -2147454937.
    EXPECT_EQ(B_ENOMSG, -2147454937);
    EXPECT_EQ(uint32_t(B_BAD_REPLY), 0x80002000u);
    EXPECT_EQ(uint32_t(B_DUPLICATE_REPLY), 0x80002001u);
}

TEST(StatusCodes, ErrnoValuesAreTranslated) {
    struct {
        int error;
        status_t status;
    } const cases[] = {
        {0, B_OK},
        {ENOENT, B_ENTRY_NOT_FOUND},
        {ENOMEM, B_NO_MEMORY},
        {EACCES, B_PERMISSION_DENIED},
        {EINVAL, B_BAD_VALUE},
        {ENAMETOOLONG, B_NAME_TOO_LONG},
        {ENOTDIR, B_NOT_A_DIRECTORY},
        {EEXIST, B_FILE_EXISTS},
        {ENOSPC, B_DEVICE_FULL},
        {ENOMSG, B_ENOMSG},
        {EAGAIN, B_WOULD_BLOCK},
        {ENODATA, B_POSIX_ENODATA},
        {ERANGE, B_POSIX_ERANGE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusFromErrno(c.error), c.status) << "errno " << c.error;
}

TEST(StatusCodes, UnnamedErrnoValuesGetDistinctCodesWithTheirText) {
    // ECHRNG has no named status, yet must not collapse into B_ERROR: the code has to keep the
    // errno so that its text can be found again.
    status_t status = StatusFromErrno(ECHRNG);
    EXPECT_LT(status, 0);
    EXPECT_NE(status, B_ERROR);
    EXPECT_STREQ(StatusText(status), strerror(ECHRNG));
    EXPECT_NE(StatusFromErrno(ECHRNG), StatusFromErrno(EL2NSYNC));
}

TEST(StatusText, DescribesEveryKindOfCode) {
    EXPECT_STREQ(StatusText(B_ENTRY_NOT_FOUND), strerror(ENOENT));
    EXPECT_STREQ(StatusText(B_NO_MEMORY), strerror(ENOMEM));
    EXPECT_STREQ(StatusText(B_ENOMSG), strerror(ENOMSG));
    EXPECT_STREQ(StatusText(B_OK), "No error");
    EXPECT_STREQ(StatusText(B_ERROR), "General system error");
    EXPECT_STREQ(StatusText(B_BAD_TYPE), "Bad argument type passed to function");
    EXPECT_STREQ(StatusText(ENOENT), strerror(ENOENT)); // an unconverted errno
    // The fallback text is fixed, without the number that glibc's strerror appends to an unknown
    // value.
    EXPECT_STREQ(StatusText(0x7000000), "Unknown error");
    EXPECT_STREQ(StatusText(B_GENERAL_ERROR_BASE + 0x3fff), "Unknown error");
}
