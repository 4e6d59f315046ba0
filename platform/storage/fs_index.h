// Attribute indices of a volume. Only volumes that report B_FS_HAS_QUERY keep
// indices; on the others both calls fail with B_UNSUPPORTED. Failures return
// a negative status and leave it in errno.
#pragma once

#include "fs_info.h"

#include <ctime>
#include <sys/types.h>

struct index_info {
    type_code type;
    off_t size;
    time_t modification_time;
    time_t creation_time;
    uid_t uid;
    gid_t gid;
};

// B_ENTRY_NOT_FOUND when the volume keeps no index of that name.
int fs_stat_index(volume_id device, const char* name, index_info* info);
// B_FILE_EXISTS when the index is already there, whatever its type.
int fs_create_index(volume_id device, const char* name, uint32 type, uint32 flags);
