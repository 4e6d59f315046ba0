// The volume and index calls, on the machine's mounts or on the table that
// tests set.
#include "MountTable.h"
#include "VolumeTable.h"
#include "fs_index.h"
#include "fs_info.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

using BPrivate::MountEntry;
using BPrivate::TestVolume;

namespace {

// Held for the whole of a test-table branch, because the helpers pass around pointers into the
// table that SetTestVolumes would invalidate. It is released before the machine's mounts are read.
std::mutex gTestVolumesLock;
// An empty vector is still a table and means a machine without volumes; only an unset optional
// sends the calls to the real mounts.
std::optional<std::vector<TestVolume>> gTestVolumes; // guarded by gTestVolumesLock

// File systems whose data lives on another machine.
constexpr std::string_view kNetworkFileSystems[] = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "ceph", "glusterfs", "afs", "fuse.sshfs",
};
// File systems that keep user extended attributes, which are the layer's
// file attributes (and file types). Asking the mount point tells less: many
// virtual file systems answer a read as if they kept them.
constexpr std::string_view kAttributeFileSystems[] = {
    "ext2", "ext3", "ext4", "xfs", "btrfs", "jfs", "reiserfs", "f2fs", "zfs", "bcachefs",
};

// The array's length is deduced from the argument. The match is exact, letter case included, so
// "fuse.sshfs" does not match "fuse".
template <size_t Count>
bool IsOneOf(std::string_view name, const std::string_view (&names)[Count]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// The calls' convention: a negative status, also left in errno.
int Fail(status_t status) {
    errno = status;
    return status;
}

// Copies text into a field of size bytes, cut before a character that
// would not fit whole.
void CopyName(char* field, size_t size, std::string_view text) {
    // One byte is kept for the NUL, so size must be at least 1. With size 3, "aé" (61 C3 A9)
    // starts at length 2; text[2] is a continuation byte, so length drops to 1, where C3 starts a
    // character, and the field holds "a".
    size_t length = std::min(text.size(), size - 1);
    if (length < text.size()) {
        while (length > 0 && (uint8(text[length]) & 0xc0) == 0x80)
            length--;
    }
    memcpy(field, text.data(), length);
    field[length] = '\0';
}

// The caller must hold gTestVolumesLock and have checked that a table is set. The pointer is good
// only while the lock is held.
TestVolume* FindTestVolume(volume_id device) {
    for (TestVolume& volume : *gTestVolumes) {
        if (volume.device == device)
            return &volume;
    }
    return nullptr;
}

// Reads the mounts anew for each call, so a volume unmounted since it was listed gives
// B_BAD_VALUE. found is written only on success.
status_t FindMountedVolume(volume_id device, MountEntry* found) {
    std::vector<MountEntry> volumes;
    status_t status = BPrivate::ReadMountedVolumes(&volumes);
    if (status != B_OK)
        return status;
    for (MountEntry& volume : volumes) {
        if (volume.mountId == device) {
            *found = std::move(volume);
            return B_OK;
        }
    }
    return B_BAD_VALUE;
}

status_t VolumeNumbers(std::vector<volume_id>* numbers) {
    {
        std::lock_guard<std::mutex> lock(gTestVolumesLock);
        if (gTestVolumes) {
            for (const TestVolume& volume : *gTestVolumes)
                numbers->push_back(volume.device);
            // next_dev searches these numbers with lower_bound, which needs ascending order, and
            // tests may list volumes in any order. The mounted volumes below are used in the order
            // ReadMountedVolumes gives, so that must be ascending too.
            std::sort(numbers->begin(), numbers->end());
            return B_OK;
        }
    }
    std::vector<MountEntry> volumes;
    status_t status = BPrivate::ReadMountedVolumes(&volumes);
    for (const MountEntry& volume : volumes)
        numbers->push_back(volume.mountId);
    return status;
}

// Combines what the mount answers (read-only) with what its source and type name imply.
// B_FS_HAS_QUERY is never set here, which lets MountedIndexStatus answer B_UNSUPPORTED without
// looking at flags.
uint32 MountFlags(const MountEntry& volume, const struct statvfs& sizes) {
    uint32 flags = 0;
    if ((sizes.f_flag & ST_RDONLY) != 0)
        flags |= B_FS_IS_READONLY;
    if (volume.source.starts_with("/dev/"))
        flags |= B_FS_IS_PERSISTENT;
    if (IsOneOf(volume.fileSystem, kNetworkFileSystems))
        flags |= B_FS_IS_SHARED;
    // A file's type is an attribute too.
    if (IsOneOf(volume.fileSystem, kAttributeFileSystems))
        flags |= B_FS_HAS_ATTR | B_FS_HAS_MIME;
    return flags;
}

// Each sizeof gives the field's full length because the fields are arrays inside the struct;
// passing them on as pointers first would lose it.
void FillNames(fs_info* info, std::string_view device, std::string_view volume,
               std::string_view fileSystem) {
    CopyName(info->device_name, sizeof info->device_name, device);
    CopyName(info->volume_name, sizeof info->volume_name, volume);
    CopyName(info->fsh_name, sizeof info->fsh_name, fileSystem);
}

status_t DescribeMountedVolume(const MountEntry& volume, fs_info* info) {
    struct statvfs sizes;
    struct stat root;
    // Both calls must succeed before info is touched: statvfs gives sizes and flags, stat the
    // inode of the mounted root.
    if (statvfs(volume.mountPoint.c_str(), &sizes) != 0 ||
        stat(volume.mountPoint.c_str(), &root) != 0)
        return StatusFromErrno();
    *info = fs_info{};
    info->dev = volume.mountId;
    info->root = root.st_ino;
    info->flags = MountFlags(volume, sizes);
    // statvfs counts f_blocks and f_bfree in units of f_frsize, not f_bsize. With f_frsize 4096
    // and f_blocks 1000 the volume holds 4,096,000 bytes, so total_blocks times block_size comes
    // out right.
    info->block_size = off_t(sizes.f_frsize);
    info->io_size = off_t(sizes.f_bsize);
    info->total_blocks = off_t(sizes.f_blocks);
    info->free_blocks = off_t(sizes.f_bfree);
    info->total_nodes = off_t(sizes.f_files);
    info->free_nodes = off_t(sizes.f_ffree);
    FillNames(info, volume.source, volume.mountPoint, volume.fileSystem);
    return B_OK;
}

// The root inode and all sizes stay 0, since a test volume has no directory behind it.
void DescribeTestVolume(const TestVolume& volume, fs_info* info) {
    *info = fs_info{};
    info->dev = volume.device;
    info->flags = volume.flags;
    FillNames(info, volume.deviceName, volume.volumeName, volume.fileSystem);
}

status_t CheckIndexName(const char* name) {
    if (name == nullptr || name[0] == '\0')
        return B_BAD_VALUE;
    // B_ATTR_NAME_LENGTH includes the NUL: a name of 255 bytes passes, one of 256 is too long.
    return strlen(name) < size_t(B_ATTR_NAME_LENGTH) ? B_OK : B_NAME_TOO_LONG;
}

// What the index calls meet on a real volume: it has no indices.
status_t MountedIndexStatus(volume_id device) {
    MountEntry volume;
    status_t status = FindMountedVolume(device, &volume);
    // A device that is not mounted keeps its own error, so callers can tell an unknown volume from
    // one without indices.
    return status == B_OK ? B_UNSUPPORTED : status;
}

// The test volume that keeps indices, or why there is none.
status_t FindIndexedTestVolume(volume_id device, TestVolume** found) {
    *found = FindTestVolume(device);
    if (*found == nullptr)
        return B_BAD_VALUE;
    // found is set even when the result is B_UNSUPPORTED; callers use it only after B_OK.
    return ((*found)->flags & B_FS_HAS_QUERY) != 0 ? B_OK : B_UNSUPPORTED;
}

status_t StatTestIndex(volume_id device, const char* name, index_info* info) {
    TestVolume* volume;
    status_t status = FindIndexedTestVolume(device, &volume);
    if (status != B_OK)
        return status;
    auto index = volume->indices.find(name);
    if (index == volume->indices.end())
        return B_ENTRY_NOT_FOUND;
    *info = index_info{};
    // The table stores only the type, so size and times stay 0, and the calling process stands in
    // as the owner.
    info->type = index->second;
    info->uid = getuid();
    info->gid = getgid();
    return B_OK;
}

status_t CreateTestIndex(volume_id device, const char* name, uint32 type) {
    TestVolume* volume;
    status_t status = FindIndexedTestVolume(device, &volume);
    if (status != B_OK)
        return status;
    // Tested before the forced error, so an index already in the table gives B_FILE_EXISTS even on
    // a volume where creation is set to fail.
    if (volume->indices.count(name) != 0)
        return B_FILE_EXISTS;
    if (volume->indexCreationError != B_OK)
        return volume->indexCreationError;
    volume->indices.emplace(name, type);
    return B_OK;
}

} // namespace

namespace BPrivate {

void SetTestVolumes(std::vector<TestVolume> volumes) {
    std::lock_guard<std::mutex> lock(gTestVolumesLock);
    gTestVolumes = std::move(volumes);
}

void ClearTestVolumes() {
    std::lock_guard<std::mutex> lock(gTestVolumesLock);
    gTestVolumes.reset();
}

} // namespace BPrivate

// The cookie is the smallest number still to be visited, not a position, so volumes may come and
// go between calls. With volumes 3 and 7, cookie 0 gives 3 and becomes 4, then gives 7 and becomes
// 8, and the next call fails, leaving the cookie at 8.
volume_id next_dev(int32* cookie) {
    if (cookie == nullptr || *cookie < 0)
        return Fail(B_BAD_VALUE);
    std::vector<volume_id> numbers;
    status_t status = VolumeNumbers(&numbers);
    // A failure to read the mounts ends a walk just as the last volume does; only the status tells
    // them apart.
    if (status != B_OK)
        return Fail(status);
    auto next = std::lower_bound(numbers.begin(), numbers.end(), *cookie);
    if (next == numbers.end())
        return Fail(B_BAD_VALUE);
    *cookie = *next + 1;
    return *next;
}

// A set test table answers alone: a device missing from it fails and is not looked up among the
// real mounts.
status_t fs_stat_dev(volume_id device, fs_info* info) {
    if (info == nullptr)
        return Fail(B_BAD_VALUE);
    {
        std::lock_guard<std::mutex> lock(gTestVolumesLock);
        if (gTestVolumes) {
            const TestVolume* volume = FindTestVolume(device);
            if (volume == nullptr)
                return Fail(B_BAD_VALUE);
            DescribeTestVolume(*volume, info);
            return B_OK;
        }
    }
    MountEntry volume;
    status_t status = FindMountedVolume(device, &volume);
    if (status == B_OK)
        status = DescribeMountedVolume(volume, info);
    return status == B_OK ? B_OK : Fail(status);
}

int fs_stat_index(volume_id device, const char* name, index_info* info) {
    // The arguments are checked before the device, so a bad name gives the same error on every
    // volume, known or not.
    status_t status = info == nullptr ? B_BAD_VALUE : CheckIndexName(name);
    if (status != B_OK)
        return Fail(status);
    {
        std::lock_guard<std::mutex> lock(gTestVolumesLock);
        if (gTestVolumes) {
            status = StatTestIndex(device, name, info);
            return status == B_OK ? B_OK : Fail(status);
        }
    }
    // Reached only without a test table, and a failure in either case, so info stays unwritten.
    return Fail(MountedIndexStatus(device));
}

// The flags argument is accepted but ignored. Only a test table can gain an index; on a real
// volume the call ends in an error.
int fs_create_index(volume_id device, const char* name, uint32 type, uint32 /*flags*/) {
    status_t status = CheckIndexName(name);
    if (status != B_OK)
        return Fail(status);
    {
        std::lock_guard<std::mutex> lock(gTestVolumesLock);
        if (gTestVolumes) {
            status = CreateTestIndex(device, name, type);
            return status == B_OK ? B_OK : Fail(status);
        }
    }
    return Fail(MountedIndexStatus(device));
}
