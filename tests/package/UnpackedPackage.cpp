/*
 * Finds the single .deb of a folder, has dpkg unpack it and lists the files of the resulting tree.
 * The constructor does all the unpacking and records a failed step in m_Error, which stays empty
 * on success. Callers have to look at Error() first, because the listings treat a folder that
 * can't be opened as empty.
 */
#include "UnpackedPackage.h"
#include "ProgramRunner.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

bool IsElfFile(const std::filesystem::path& path) {
    char magic[4] = {};
    std::ifstream file(path, std::ios::binary);
    // A file shorter than four bytes fails the read and so is no ELF file. The literal is split
    // because the E would otherwise be read as a further hex digit of the escape.
    return file.read(magic, sizeof magic) && std::memcmp(magic,
                                                         "\x7f"
                                                         "ELF",
                                                         sizeof magic) == 0;
}

// The one .deb of folder, or empty when there is none or more than one.
std::string OnlyPackageIn(const std::string& folder) {
    std::error_code error;
    std::string found;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".deb")
            continue;
        // Directory order is unspecified, so picking one of several packages could test a stale
        // one.
        if (!found.empty())
            return "";
        found = entry.path().string();
    }
    return found;
}

} // namespace

UnpackedPackage::UnpackedPackage(const std::string& packageFolder, const std::string& scratch)
    : m_Root(scratch + "/root"), m_DebPath(OnlyPackageIn(packageFolder)) {
    const std::string dpkg = FindOnPath("dpkg");
    if (m_DebPath.empty()) {
        m_Error = "no single .deb in " + packageFolder + " (the package_build test makes it)";
    } else if (dpkg.empty()) {
        m_Error = "dpkg is not installed";
    } else {
        std::filesystem::create_directories(m_Root);
        std::string errors;
        if (RunToEnd({dpkg, "-x", m_DebPath, m_Root}, scratch, 60, nullptr, &errors) != 0)
            m_Error = "dpkg -x " + m_DebPath + " failed: " + errors;
    }
}

std::vector<std::string> UnpackedPackage::FilesIn(const std::string& folder,
                                                  const std::string& suffix) const {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Usr(folder), error)) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file() && path.ends_with(suffix))
            files.push_back(path);
    }
    // Sorting makes the result independent of the order in which the file system lists the
    // entries.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> UnpackedPackage::ElfFiles() const {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Root, error)) {
        // is_regular_file follows symbolic links, so without the second condition a library would
        // be listed again under each link to it.
        if (entry.is_regular_file() && !entry.is_symlink() && IsElfFile(entry.path()))
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}
