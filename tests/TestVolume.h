// A volume for the table that tests set in place of the machine's own.
#pragma once

#include <VolumeTable.h>

#include <string>

namespace testing_support {

// A BFS volume named name on /dev/disk/<name>.
inline BPrivate::TestVolume Volume(volume_id device, uint32 flags, const char* name) {
    BPrivate::TestVolume volume;
    volume.device = device;
    volume.flags = flags;
    volume.volumeName = name;
    volume.fileSystem = "bfs";
    volume.deviceName = std::string("/dev/disk/") + name;
    return volume;
}

} // namespace testing_support
