// Reads arbitrary bytes as /proc/self/mountinfo. The parser must never
// crash, and the volumes must keep their rules: one per device, ordered by
// mount ID, mounted at an absolute path.
#include <MountTable.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<BPrivate::MountEntry> volumes =
        BPrivate::VolumesOfMounts(BPrivate::ParseMountInfo(text));
    std::set<std::pair<uint32_t, uint32_t>> devices;
    for (size_t i = 0; i < volumes.size(); i++) {
        const BPrivate::MountEntry& volume = volumes[i];
        if (!devices.insert({volume.major, volume.minor}).second || volume.mountId < 0 ||
            volume.mountPoint.empty() || volume.mountPoint[0] != '/' ||
            (i > 0 && volumes[i - 1].mountId > volume.mountId))
            abort();
    }
    return 0;
}
