// A volume table that tests set in place of the machine's mounts, so that
// the index code meets volumes with and without query support and index
// creation that fails.
#pragma once

#include "fs_info.h"

#include <map>
#include <string>
#include <vector>

namespace BPrivate {

struct TestVolume {
    volume_id device = 0; // from 0 to INT32_MAX - 1
    uint32 flags = 0;
    std::string volumeName;
    std::string fileSystem;
    std::string deviceName;
    std::map<std::string, type_code> indices; // existing indices and their types
    // When not B_OK, fs_create_index fails with this status.
    status_t indexCreationError = B_OK;
};

// Until ClearTestVolumes, the volume and index calls see only these volumes;
// indices created on them are added to the table.
void SetTestVolumes(std::vector<TestVolume> volumes);
void ClearTestVolumes();

} // namespace BPrivate
