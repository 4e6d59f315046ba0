// Mounted volumes. The volumes are the file systems in /proc/self/mountinfo,
// one per device. Linux's dev_t is unsigned, while the walk over the volumes
// ends with a negative number, so a volume has a signed number of its own:
// the mount ID of the mount that stands for its device.
#pragma once

#include "StorageDefs.h"

#include <sys/types.h>

using volume_id = int32;

constexpr int32 B_OS_NAME_LENGTH = 32;
constexpr int32 B_DEVICE_NAME_LENGTH = 128;

// fs_info flags.
enum : uint32 {
    B_FS_IS_READONLY = 0x00000001,
    B_FS_IS_REMOVABLE = 0x00000002,
    B_FS_IS_PERSISTENT = 0x00000004,
    B_FS_IS_SHARED = 0x00000008,
    B_FS_HAS_MIME = 0x00010000,
    B_FS_HAS_ATTR = 0x00020000,
    B_FS_HAS_QUERY = 0x00040000,
};

struct fs_info {
    volume_id dev;
    ino_t root; // inode of the directory the volume is mounted on
    uint32 flags;
    off_t block_size;
    off_t io_size;
    off_t total_blocks;
    off_t free_blocks;
    off_t total_nodes;
    off_t free_nodes;
    char device_name[B_DEVICE_NAME_LENGTH]; // the mount source, e.g. "/dev/sda1"
    char volume_name[B_FILE_NAME_LENGTH];   // where it is mounted, e.g. "/home"
    char fsh_name[B_OS_NAME_LENGTH];        // the file system type, e.g. "ext4"
};

// The volume with the smallest number from *cookie on (start with 0); moves
// the cookie past it. After the last volume: a negative status, also left in
// errno.
volume_id next_dev(int32* cookie);

// Describes a volume; texts too long for their fields are cut at a character
// boundary. A negative status (also left in errno) for an unknown volume or
// one that cannot be examined. The disk file systems that keep user
// extended attributes report B_FS_HAS_ATTR; no Linux file system can answer
// queries, so no real volume reports B_FS_HAS_QUERY.
status_t fs_stat_dev(volume_id device, fs_info* info);
