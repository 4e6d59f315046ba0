// Volumes and indices: the mount table, the machine's own volumes, and the
// table of volumes that tests set in their place.
#include "TestVolume.h"

#include <MountTable.h>
#include <TypeConstants.h>
#include <VolumeTable.h>
#include <fs_index.h>
#include <fs_info.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using BPrivate::MountEntry;
using BPrivate::TestVolume;
using testing_support::Volume;

namespace {

// The machine's volumes again when the test ends.
class TestVolumeTable {
public:
    // Nothing here keeps a table that was set before, so only one of these objects should be alive
    // at a time.
    explicit TestVolumeTable(std::vector<TestVolume> volumes) {
        BPrivate::SetTestVolumes(std::move(volumes));
    }
    // Runs also when a failed ASSERT leaves the test early, so no later test sees this one's
    // volumes.
    ~TestVolumeTable() { BPrivate::ClearTestVolumes(); }
};

// Collects the ids in the order next_dev gives them. The cookie starts at 0 and carries the
// position from call to call; a negative result ends the walk and is not stored.
std::vector<volume_id> WalkVolumes() {
    std::vector<volume_id> devices;
    int32 cookie = 0;
    for (volume_id device = next_dev(&cookie); device >= 0; device = next_dev(&cookie))
        devices.push_back(device);
    return devices;
}

} // namespace

TEST(MountTableTest, ParsesMountLinesAndSkipsMalformedOnes) {
    // Each line has an id, parent id, major:minor, root, mount point, options, optional fields, a
    // lone dash, then type, source and options. Most bad lines break one rule: no dash, an id that
    // is no number, 8-4 for 8:4, a relative mount point, or an id of INT32_MAX.
    const std::string text =
        "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue\n"
        "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
        "40 22 8:1 / /media/My\\040Disk\\134x rw shared:7 master:2 - vfat /dev/sdb\\0401 rw\n"
        "short line\n"
        "41 22 8:2 / /no/separator rw ext4 /dev/sda2 rw x y\n"
        "x 22 8:3 / /bad/id rw - ext4 /dev/sda3 rw\n"
        "43 22 8-4 / /bad/device rw - ext4 /dev/sda4 rw\n"
        "44 22 8:5 / relative rw - ext4 /dev/sda5 rw\n"
        "2147483647 22 8:6 / /too/big rw - ext4 /dev/sda6 rw\n"
        "45 22 8:7 / /last rw - ext4 /dev/sda7 rw"; // no final line feed
    std::vector<MountEntry> mounts = BPrivate::ParseMountInfo(text);
    // Ids 36, 22, 40 and 45 remain, in the order of the text.
    ASSERT_EQ(mounts.size(), 4u);
    EXPECT_EQ(mounts[0].mountId, 36);
    EXPECT_EQ(mounts[0].major, 98u);
    EXPECT_EQ(mounts[0].minor, 0u);
    EXPECT_EQ(mounts[0].root, "/mnt1");
    EXPECT_EQ(mounts[0].mountPoint, "/mnt/parent");
    // Type and source must be found from the dash, not by a fixed column: this line has one
    // optional field before it, the proc line none and the vfat line two.
    EXPECT_EQ(mounts[0].fileSystem, "ext3");
    EXPECT_EQ(mounts[0].source, "/dev/root");
    EXPECT_EQ(mounts[1].fileSystem, "proc");
    // The parser sees \040 and \134, octal escapes for a space and a backslash, and must decode
    // both.
    EXPECT_EQ(mounts[2].mountPoint, "/media/My Disk\\x");
    // An escape is exactly three digits long: in \0401 the 1 is ordinary text after the space.
    EXPECT_EQ(mounts[2].source, "/dev/sdb 1");
    EXPECT_EQ(mounts[2].fileSystem, "vfat");
    EXPECT_EQ(mounts[3].mountPoint, "/last");
}

// Device 8:1 is mounted three times. Mount 30 shows only /srv/data, so 31, the first with root /,
// replaces it, and 32 adds nothing. Device 0:6 has no whole mount, so its partial one stands for
// it.
TEST(MountTableTest, OneVolumePerDevicePreferringTheWholeFileSystem) {
    const std::string text = "30 1 8:1 /srv/data /data rw - ext4 /dev/sda1 rw\n"
                             "20 1 0:5 / /tmp rw - tmpfs tmpfs rw\n"
                             "31 1 8:1 / /mnt rw - ext4 /dev/sda1 rw\n"
                             "32 1 8:1 / /again rw - ext4 /dev/sda1 rw\n"
                             "25 1 0:6 /part /only-part rw - tmpfs other rw\n";
    std::vector<MountEntry> volumes = BPrivate::VolumesOfMounts(BPrivate::ParseMountInfo(text));
    ASSERT_EQ(volumes.size(), 3u);
    // The result rises by mount id, 20, 25, 31, though 8:1 comes first in the text.
    EXPECT_EQ(volumes[0].mountPoint, "/tmp");
    EXPECT_EQ(volumes[1].mountPoint, "/only-part");
    EXPECT_EQ(volumes[2].mountPoint, "/mnt");
}

// Works on whatever is mounted where the test runs, so it checks only rules that hold for any set
// of mounts.
TEST(VolumeTest, TheMachinesVolumesAnswerNoQueriesAndHaveNoIndices) {
    std::vector<volume_id> devices = WalkVolumes();
    ASSERT_FALSE(devices.empty());
    EXPECT_TRUE(std::is_sorted(devices.begin(), devices.end()));
    // is_sorted accepts equal neighbours; comparing with the size of a set rules out duplicates.
    EXPECT_EQ(std::set<volume_id>(devices.begin(), devices.end()).size(), devices.size());

    bool sawRoot = false;
    for (volume_id device : devices) {
        fs_info info;
        if (fs_stat_dev(device, &info) != B_OK)
            continue; // a mount that this user may not examine
        EXPECT_EQ(info.dev, device);
        EXPECT_EQ(info.flags & B_FS_HAS_QUERY, 0u) << info.volume_name;
        // The volume name of a real mount is an absolute path, which is how the root is recognised
        // below.
        EXPECT_EQ(info.volume_name[0], '/');
        EXPECT_NE(info.fsh_name[0], '\0');
        sawRoot = sawRoot || strcmp(info.volume_name, "/") == 0;

        index_info index;
        // Cleared so that the value checked below can only come from the call that follows.
        errno = 0;
        EXPECT_EQ(fs_stat_index(device, "MAIL:classification", &index), B_UNSUPPORTED);
        EXPECT_EQ(errno, B_UNSUPPORTED);
        EXPECT_EQ(fs_create_index(device, "MAIL:classification", B_STRING_TYPE, 0), B_UNSUPPORTED);
    }
    // Fails also if the root was listed but skipped above because fs_stat_dev refused it.
    EXPECT_TRUE(sawRoot);
}

TEST(VolumeTest, BadArgumentsFailWithTheStatusInErrno) {
    int32 cookie = -1;
    errno = 0;
    EXPECT_LT(next_dev(&cookie), 0);
    EXPECT_EQ(errno, B_BAD_VALUE);
    EXPECT_LT(next_dev(nullptr), 0);

    fs_info info;
    errno = 0;
    EXPECT_EQ(fs_stat_dev(INT32_MAX, &info), B_BAD_VALUE);
    EXPECT_EQ(errno, B_BAD_VALUE);
    // The device is a real one here, so the null info alone must cause the failure.
    EXPECT_EQ(fs_stat_dev(WalkVolumes().front(), nullptr), B_BAD_VALUE);
    EXPECT_EQ(fs_stat_index(INT32_MAX, "MAIL:x", nullptr), B_BAD_VALUE);
    index_info index;
    EXPECT_EQ(fs_stat_index(INT32_MAX, "MAIL:x", &index), B_BAD_VALUE);
}

TEST(VolumeTest, TheTestTableTakesThePlaceOfTheMounts) {
    TestVolume longNames = Volume(3, B_FS_HAS_ATTR, "x");
    // The name has 254 + 2 = 256 bytes. The cut must drop the whole two-byte character, not leave
    // its first byte, so 254 bytes remain.
    longNames.volumeName = std::string(254, 'v') + "\xc3\xa9"; // the "é" does not fit whole
    longNames.fileSystem = std::string(40, 'f');
    {
        TestVolumeTable table({Volume(7, B_FS_HAS_QUERY, "seven"), longNames});
        // The table was given 7 before 3; the walk still goes by rising id.
        EXPECT_EQ(WalkVolumes(), (std::vector<volume_id>{3, 7}));

        fs_info info;
        ASSERT_EQ(fs_stat_dev(7, &info), B_OK);
        EXPECT_EQ(info.dev, 7);
        EXPECT_EQ(info.flags, uint32(B_FS_HAS_QUERY));
        EXPECT_STREQ(info.volume_name, "seven");
        EXPECT_STREQ(info.fsh_name, "bfs");
        EXPECT_STREQ(info.device_name, "/dev/disk/seven");

        ASSERT_EQ(fs_stat_dev(3, &info), B_OK);
        EXPECT_EQ(std::string(info.volume_name), std::string(254, 'v'));
        EXPECT_EQ(std::string(info.fsh_name), std::string(B_OS_NAME_LENGTH - 1, 'f'));
        // 5 lies between the two listed ids, so a mere range check would not refuse it.
        EXPECT_EQ(fs_stat_dev(5, &info), B_BAD_VALUE);
    }
    // The table's destructor has run at the end of the block, so the walk sees the mounts again.
    EXPECT_NE(WalkVolumes(), (std::vector<volume_id>{3, 7}));
}

// The checks build on each other: an index created on volume 1 stays in the table and changes what
// later calls answer.
TEST(VolumeTest, IndicesOnTestVolumes) {
    TestVolume queries = Volume(1, B_FS_HAS_QUERY | B_FS_HAS_ATTR, "queries");
    queries.indices["name"] = B_STRING_TYPE;
    TestVolume failing = Volume(2, B_FS_HAS_QUERY, "failing");
    // Makes creation on this volume fail with a chosen status, although the volume answers
    // queries.
    failing.indexCreationError = B_READ_ONLY_DEVICE;
    TestVolumeTable table({queries, failing, Volume(3, B_FS_HAS_ATTR, "plain")});

    index_info index;
    EXPECT_EQ(fs_stat_index(1, "name", &index), B_OK);
    EXPECT_EQ(index.type, B_STRING_TYPE);
    errno = 0;
    EXPECT_EQ(fs_stat_index(1, "MAIL:ratio_spam", &index), B_ENTRY_NOT_FOUND);
    EXPECT_EQ(errno, B_ENTRY_NOT_FOUND);

    EXPECT_EQ(fs_create_index(1, "MAIL:ratio_spam", B_FLOAT_TYPE, 0), B_OK);
    EXPECT_EQ(fs_stat_index(1, "MAIL:ratio_spam", &index), B_OK);
    EXPECT_EQ(index.type, B_FLOAT_TYPE);
    // The name alone decides: asking for another type does not replace the index.
    EXPECT_EQ(fs_create_index(1, "MAIL:ratio_spam", B_STRING_TYPE, 0), B_FILE_EXISTS);

    errno = 0;
    EXPECT_EQ(fs_create_index(2, "MAIL:ratio_spam", B_FLOAT_TYPE, 0), B_READ_ONLY_DEVICE);
    EXPECT_EQ(errno, B_READ_ONLY_DEVICE);
    // The failed creation must not have left an index behind.
    EXPECT_EQ(fs_stat_index(2, "MAIL:ratio_spam", &index), B_ENTRY_NOT_FOUND);

    // Without B_FS_HAS_QUERY the volume is refused before the name matters; an unknown device such
    // as 9 gets B_BAD_VALUE instead.
    EXPECT_EQ(fs_stat_index(3, "name", &index), B_UNSUPPORTED);
    EXPECT_EQ(fs_create_index(3, "name", B_STRING_TYPE, 0), B_UNSUPPORTED);
    EXPECT_EQ(fs_create_index(9, "name", B_STRING_TYPE, 0), B_BAD_VALUE);

    EXPECT_EQ(fs_create_index(1, nullptr, B_STRING_TYPE, 0), B_BAD_VALUE);
    EXPECT_EQ(fs_create_index(1, "", B_STRING_TYPE, 0), B_BAD_VALUE);
    // A name of exactly B_ATTR_NAME_LENGTH characters is already too long.
    EXPECT_EQ(fs_create_index(1, std::string(B_ATTR_NAME_LENGTH, 'n').c_str(), B_STRING_TYPE, 0),
              B_NAME_TOO_LONG);
}
