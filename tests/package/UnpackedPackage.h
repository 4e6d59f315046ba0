// The Debian package that the package_build test made, unpacked with dpkg -x
// into a scratch root: where its files are, and which of them are ELF files.
// Only the package's files are looked at; nothing is installed.
#pragma once

#include <string>
#include <vector>

class UnpackedPackage {
public:
    // Unpacks the one .deb of packageFolder into scratch/root; Error() says
    // why when that failed.
    UnpackedPackage(const std::string& packageFolder, const std::string& scratch);

    const std::string& Error() const { return m_Error; }
    const std::string& DebPath() const { return m_DebPath; }
    const std::string& Root() const { return m_Root; }
    // A path under the unpacked /usr, such as "bin/ChaffwickServer".
    std::string Usr(const std::string& relative) const { return m_Root + "/usr/" + relative; }
    // The regular files of the unpacked folder (under /usr) whose names end
    // with suffix, sorted.
    std::vector<std::string> FilesIn(const std::string& folder, const std::string& suffix) const;
    // Every ELF file of the package: programs, libraries and add-ons.
    std::vector<std::string> ElfFiles() const;

private:
    std::string m_Root;
    std::string m_DebPath;
    std::string m_Error;
};
