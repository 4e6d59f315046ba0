/*
 * Runs one set of checks over three streams, one in growing memory, one over a fixed buffer and
 * one on a file, to show that they behave alike behind BPositionIO. A maker struct owns its stream
 * and hands it out through Get, and the typed fixture builds a new maker for a test, so the test
 * starts with an empty stream at position 0. The later tests cover what differs: the limits of a
 * memory view, the growth of the heap buffer, and the defaults that a minimal subclass inherits.
 */
#include "TestEnvironment.h"

#include <DataIO.h>
#include <File.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Everything a positioned stream holds, read without moving its position.
std::string Contents(BPositionIO& stream) {
    // The string is sized from GetSize and keeps embedded zero bytes, so comparisons cover the
    // full length.
    off_t size = 0;
    EXPECT_EQ(stream.GetSize(&size), B_OK);
    std::string bytes(size_t(size), '\0');
    EXPECT_EQ(stream.ReadAt(0, bytes.data(), bytes.size()), ssize_t(size));
    return bytes;
}

// Makes an empty, writable stream of each kind behind BPositionIO.
struct MallocStream {
    BMallocIO stream;
    BPositionIO& Get() { return stream; }
};

struct MemoryStream {
    char buffer[4096];
    BMemoryIO stream{static_cast<void*>(buffer), sizeof(buffer)};
    // A writable view starts with its whole capacity as its size, so it is cut to 0 to begin empty
    // like the other streams. The x bytes stay in the buffer, and growth that failed to write
    // zeros would show them.
    MemoryStream() {
        memset(buffer, 'x', sizeof(buffer));
        stream.SetSize(0);
    }
    BPositionIO& Get() { return stream; }
};

// The home must be declared before the stream, whose initialiser asks it for a path. Destruction
// runs the other way, so the file closes first.
struct FileStream {
    testing_support::TemporaryHome home;
    BFile stream{home.Path("stream").c_str(), B_READ_WRITE | B_CREATE_FILE};
    BPositionIO& Get() { return stream; }
};

} // namespace

// The behaviour that every positioned stream shares.
template <typename Maker> class PositionIOTest : public testing::Test {
protected:
    std::unique_ptr<Maker> m_Maker = std::make_unique<Maker>();
    BPositionIO& Stream() { return m_Maker->Get(); }
};

using StreamKinds = testing::Types<MallocStream, MemoryStream, FileStream>;
TYPED_TEST_SUITE(PositionIOTest, StreamKinds);

TYPED_TEST(PositionIOTest, ReadAndWriteMoveThePositionButTheAtFormsDoNot) {
    // The this-> is needed because Stream comes from a base class that depends on the type
    // parameter.
    BPositionIO& stream = this->Stream();
    ASSERT_EQ(stream.Write("hello world", 11), 11);
    EXPECT_EQ(stream.Position(), 11);
    EXPECT_EQ(stream.WriteAt(0, "J", 1), 1);
    EXPECT_EQ(stream.Position(), 11);

    char buffer[16] = {};
    EXPECT_EQ(stream.ReadAt(6, buffer, 5), 5);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(stream.Seek(0, SEEK_SET), 0);
    EXPECT_EQ(stream.Read(buffer, 5), 5);
    // The J written at offset 0 replaced the h and shifted nothing.
    EXPECT_EQ(std::string(buffer, 5), "Jello");
    EXPECT_EQ(stream.Position(), 5);
}

TYPED_TEST(PositionIOTest, SeekModesAndRejectedSeeks) {
    BPositionIO& stream = this->Stream();
    ASSERT_EQ(stream.Write("0123456789", 10), 10);
    struct Case {
        off_t offset;
        uint32 mode;
        off_t expected;
    };
    // The rows share one stream and build on each other: 3 from the start gives 3, 2 further gives
    // 5, 1 back gives 4. The end is at 10, so -4 gives 6, and 20 past it is allowed and gives 30.
    // From there -31 would land at -1 and is refused.
    const Case cases[] = {
        {3, SEEK_SET, 3},
        {2, SEEK_CUR, 5},
        {-1, SEEK_CUR, 4},
        {0, SEEK_END, 10},
        {-4, SEEK_END, 6},
        {20, SEEK_END, 30},
        {-31, SEEK_CUR, B_BAD_VALUE},
        {-1, SEEK_SET, B_BAD_VALUE},
        {0, 7, B_BAD_VALUE},
    };
    off_t position = stream.Position();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " mode " << c.mode);
        EXPECT_EQ(stream.Seek(c.offset, c.mode), c.expected);
        // Positions are never negative, so a negative expectation marks a refused seek, after
        // which the last good position still counts.
        if (c.expected >= 0)
            position = c.expected;
        EXPECT_EQ(stream.Position(), position) << "a refused seek keeps the position";
    }
}

TYPED_TEST(PositionIOTest, ReadingAtOrPastTheEndGivesZero) {
    BPositionIO& stream = this->Stream();
    ASSERT_EQ(stream.Write("abc", 3), 3);
    char buffer[8];
    EXPECT_EQ(stream.Read(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(stream.ReadAt(3, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(stream.ReadAt(100, buffer, sizeof(buffer)), 0);
    // From offset 1 only b and c remain, so a short count comes back, not an error.
    EXPECT_EQ(stream.ReadAt(1, buffer, sizeof(buffer)), 2);
    EXPECT_EQ(stream.ReadAt(-1, buffer, sizeof(buffer)), B_BAD_VALUE);
}

TYPED_TEST(PositionIOTest, GapsAndRegrownSizesReadAsZeros) {
    BPositionIO& stream = this->Stream();
    ASSERT_EQ(stream.Write("abcdef", 6), 6);
    ASSERT_EQ(stream.SetSize(2), B_OK);
    EXPECT_EQ(Contents(stream), "ab");
    ASSERT_EQ(stream.SetSize(4), B_OK);
    // The length is given because a string made from the literal alone would stop at its first
    // zero byte. Cutting to 2 and growing to 4 must leave zeros where c and d stood.
    EXPECT_EQ(Contents(stream), std::string("ab\0\0", 4)) << "old bytes must not come back";
    // The size is 4, so a write at 6 leaves a gap at 4 and 5 that must be filled with zeros.
    ASSERT_EQ(stream.WriteAt(6, "z", 1), 1);
    EXPECT_EQ(Contents(stream), std::string("ab\0\0\0\0z", 7));
    EXPECT_EQ(stream.SetSize(-1), B_BAD_VALUE);
}

TYPED_TEST(PositionIOTest, ExactTransfersReportShortData) {
    BPositionIO& stream = this->Stream();
    EXPECT_EQ(stream.WriteExactly("12345", 5), B_OK);
    stream.Seek(0, SEEK_SET);
    char buffer[8];
    EXPECT_EQ(stream.ReadExactly(buffer, 5), B_OK);
    EXPECT_EQ(std::string(buffer, 5), "12345");
    stream.Seek(3, SEEK_SET);
    // From position 3 only 2 of the 5 bytes are left, which is a failure here, where a plain read
    // would return the count 2.
    EXPECT_EQ(stream.ReadExactly(buffer, 5), B_IO_ERROR);
}

TEST(MemoryIOTest, AReadOnlyViewRefusesEveryChange) {
    const char text[] = "constant";
    // The const pointer selects the read-only constructor. The size 8 leaves out the terminating
    // zero.
    BMemoryIO stream(static_cast<const void*>(text), 8);
    char buffer[8];
    EXPECT_EQ(stream.Read(buffer, 8), 8);
    EXPECT_EQ(std::string(buffer, 8), "constant");
    // Back at 0, so that the position check below also shows that the refused write did not move
    // it.
    EXPECT_EQ(stream.Seek(0, SEEK_SET), 0);
    EXPECT_EQ(stream.Write("x", 1), B_NOT_ALLOWED);
    EXPECT_EQ(stream.WriteAt(0, "x", 1), B_NOT_ALLOWED);
    EXPECT_EQ(stream.SetSize(2), B_NOT_ALLOWED);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_STREQ(text, "constant");
    off_t size = 0;
    EXPECT_EQ(stream.GetSize(&size), B_OK);
    EXPECT_EQ(size, 8);
}

TEST(MemoryIOTest, AWritableViewStartsFullAndNeverPassesItsCapacity) {
    char buffer[8];
    memcpy(buffer, "abcdefgh", 8);
    // The view covers 6 of the 8 bytes. The g and h behind it would show an overrun.
    BMemoryIO stream(static_cast<void*>(buffer), 6);
    off_t size = 0;
    EXPECT_EQ(stream.GetSize(&size), B_OK);
    EXPECT_EQ(size, 6);

    EXPECT_EQ(stream.WriteAt(4, "XYZ", 3), 2) << "only what fits is written";
    EXPECT_EQ(std::string(buffer, 8), "abcdXYgh") << "bytes past the capacity stay untouched";
    // Nothing fits at offset 6, and that is an error, unlike the partial write above.
    EXPECT_EQ(stream.WriteAt(6, "Q", 1), B_DEVICE_FULL);
    EXPECT_EQ(stream.SetSize(7), B_DEVICE_FULL);
    EXPECT_EQ(stream.SetSize(3), B_OK);
    EXPECT_EQ(stream.Seek(0, SEEK_END), 3);
    // A shrunken view may grow again within its capacity: 2 bytes written at 3 make the size 5.
    EXPECT_EQ(stream.Write("!!", 2), 2);
    EXPECT_EQ(stream.GetSize(&size), B_OK);
    EXPECT_EQ(size, 5);
}

TEST(MallocIOTest, GrowsAsWrittenAndShowsItsBuffer) {
    BMallocIO stream;
    // The pieces are 6 bytes long, more than a block, so the buffer has to grow by more than one
    // block at a time when needed.
    stream.SetBlockSize(4);
    EXPECT_EQ(stream.BufferLength(), 0u);
    std::string expected;
    for (int i = 0; i < 10; i++) {
        std::string piece = "piece" + std::to_string(i);
        ASSERT_EQ(stream.Write(piece.data(), piece.size()), ssize_t(piece.size()));
        expected += piece;
    }
    ASSERT_EQ(stream.BufferLength(), expected.size());
    EXPECT_EQ(std::string(static_cast<const char*>(stream.Buffer()), stream.BufferLength()),
              expected);
}

TEST(MallocIOTest, APositionThatWouldOverflowIsRefused) {
    BMallocIO stream;
    // The write would end at INT64_MAX + 4, which off_t cannot hold, so it is refused before the
    // buffer grows. Seeking to INT64_MAX itself is fine, but one step further is not.
    EXPECT_EQ(stream.WriteAt(INT64_MAX - 2, "abcdef", 6), B_BAD_VALUE);
    EXPECT_EQ(stream.BufferLength(), 0u);
    EXPECT_EQ(stream.Seek(INT64_MAX, SEEK_SET), INT64_MAX);
    EXPECT_EQ(stream.Seek(1, SEEK_CUR), B_BAD_VALUE);
}

namespace {

// A stream that only has the four calls every positioned stream must have,
// to try the defaults of BPositionIO.
class MinimalStream : public BPositionIO {
public:
    // The overrides pass straight to m_Inner, which holds both the bytes and the position. GetSize
    // and SetSize are left to the base class.
    ssize_t ReadAt(off_t position, void* buffer, size_t size) override {
        return m_Inner.ReadAt(position, buffer, size);
    }
    ssize_t WriteAt(off_t position, const void* buffer, size_t size) override {
        return m_Inner.WriteAt(position, buffer, size);
    }
    off_t Seek(off_t position, uint32 seekMode) override {
        return m_Inner.Seek(position, seekMode);
    }
    off_t Position() const override { return m_Inner.Position(); }

private:
    BMallocIO m_Inner;
};

} // namespace

TEST(PositionIODefaultsTest, SizeComesFromSeekingAndTheSizeCannotBeSet) {
    MinimalStream stream;
    // Write is not overridden either, so the base class has to carry it out with the calls above.
    ASSERT_EQ(stream.Write("twelve bytes", 12), 12);
    stream.Seek(4, SEEK_SET);
    off_t size = 0;
    EXPECT_EQ(stream.GetSize(&size), B_OK);
    EXPECT_EQ(size, 12);
    EXPECT_EQ(stream.Position(), 4) << "finding the size keeps the position";
    EXPECT_EQ(stream.SetSize(2), B_UNSUPPORTED);
    EXPECT_EQ(stream.GetSize(nullptr), B_BAD_VALUE);
}
