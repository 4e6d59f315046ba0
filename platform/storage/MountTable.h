// The mount table of /proc/self/mountinfo and the volumes it yields.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <string_view>
#include <vector>

namespace BPrivate {

struct MountEntry {
    int32 mountId = 0;
    uint32 major = 0;
    uint32 minor = 0;
    std::string root;       // the directory of the file system that is mounted
    std::string mountPoint; // where it is mounted
    std::string fileSystem;
    std::string source;
};

// The lines of a mountinfo text, with their octal escapes undone. Lines
// that do not have the fields of a mount are left out.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// One mount per device, ordered by mount ID: the first mount of the whole
// file system (root "/"), or the device's first mount when only parts of it
// are mounted.
std::vector<MountEntry> VolumesOfMounts(const std::vector<MountEntry>& mounts);

// The volumes of this process's mount table.
status_t ReadMountedVolumes(std::vector<MountEntry>* volumes);

} // namespace BPrivate
