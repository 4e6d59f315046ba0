// Limits and open modes of the storage kit.
#pragma once

#include <SupportDefs.h>

#include <fcntl.h>

constexpr int32 B_FILE_NAME_LENGTH = 256; // a leaf name, with its NUL
constexpr int32 B_PATH_NAME_LENGTH = 1024;
constexpr int32 B_ATTR_NAME_LENGTH = 256;
constexpr int32 B_MIME_TYPE_LENGTH = 256;

// Open modes of BFile; they combine as in open(2).
enum : uint32 {
    B_READ_ONLY = O_RDONLY,
    B_WRITE_ONLY = O_WRONLY,
    B_READ_WRITE = O_RDWR,
    B_FAIL_IF_EXISTS = O_EXCL,
    B_CREATE_FILE = O_CREAT,
    B_ERASE_FILE = O_TRUNC,
    B_OPEN_AT_END = O_APPEND,
};

// What an entry may be; used by BDirectory and the file panels.
enum node_flavor : uint32 {
    B_FILE_NODE = 0x01,
    B_SYMLINK_NODE = 0x02,
    B_DIRECTORY_NODE = 0x04,
    B_ANY_NODE = 0x07,
};
