// A small tmpfs mounted on a folder of the test's home, for saves that meet
// a really full or read-only file system. Mounting needs root (or the
// right capability); where it is not allowed, Mounted() is false and the
// test skips that case.
#pragma once

#include <filesystem>
#include <string>
#include <sys/mount.h>

namespace testing_support {

class SmallVolume {
public:
    SmallVolume(const std::string& folder, size_t bytes) : m_Folder(folder) {
        std::filesystem::create_directories(folder);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        m_Mounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallVolume() {
        if (m_Mounted)
            umount2(m_Folder.c_str(), MNT_DETACH);
    }
    SmallVolume(const SmallVolume&) = delete;
    SmallVolume& operator=(const SmallVolume&) = delete;

    bool Mounted() const { return m_Mounted; }
    // Makes the volume read-only (true) or writable again (false).
    bool SetReadOnly(bool readOnly) {
        const unsigned long flags = MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0);
        return mount(nullptr, m_Folder.c_str(), nullptr, flags, nullptr) == 0;
    }

private:
    std::string m_Folder;
    bool m_Mounted = false;
};

} // namespace testing_support
