// chaffwick-desktop-files: writes the files through which an installed
// ChaffwickServer is known to the desktop, from the same code that the
// program uses for a user's folders at run time: the desktop entry (which
// starts the program found on the PATH), the shared MIME package of the
// database type and the icon in every size of the icon folder.
//   chaffwick-desktop-files ICON_FOLDER SHARE_FOLDER
// ICON_FOLDER holds SIZE.png files and one .svg; SHARE_FOLDER receives
// applications/, mime/packages/ and icons/hicolor/.
#include "InstallThings.h"

#include <DesktopEntry.h>
#include <ServerSignature.h>
#include <SharedMimeInfo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kInstalledProgram = "ChaffwickServer";

bool WriteFile(const fs::path& path, const std::string& content) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    file.close();
    if (!file)
        std::cerr << "chaffwick-desktop-files: cannot write " << path << "\n";
    return bool(file);
}

// The hicolor folder for an icon file: SIZE.png goes to SIZExSIZE, an SVG
// to scalable; empty for anything else.
std::string IconSizeFolder(const fs::path& icon) {
    if (icon.extension() == ".svg")
        return "scalable";
    const std::string size = icon.stem().string();
    if (icon.extension() != ".png" || size.empty() ||
        !std::all_of(size.begin(), size.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "";
    return size + "x" + size;
}

bool CopyIcons(const fs::path& iconFolder, const fs::path& share) {
    std::error_code error;
    const std::string name = BPrivate::DesktopIconName(g_CWKAppSignature);
    for (const fs::directory_entry& entry : fs::directory_iterator(iconFolder, error)) {
        const std::string size = IconSizeFolder(entry.path());
        if (size.empty())
            continue;
        const fs::path target =
            share / "icons/hicolor" / size / "apps" / (name + entry.path().extension().string());
        fs::create_directories(target.parent_path(), error);
        if (!error)
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error);
        if (error) {
            std::cerr << "chaffwick-desktop-files: cannot copy " << entry.path() << "\n";
            return false;
        }
    }
    if (error)
        std::cerr << "chaffwick-desktop-files: cannot read " << iconFolder << "\n";
    return !error;
}

bool WriteDesktopEntry(const fs::path& share) {
    std::vector<std::string> types = OpenedTypes();
    std::sort(types.begin(), types.end());
    std::string entry;
    if (BPrivate::DesktopEntryText(g_CWKAppSignature, kInstalledProgram, types, &entry) != B_OK)
        return false;
    return WriteFile(share / "applications" / BPrivate::DesktopEntryFileName(g_CWKAppSignature),
                     entry);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: chaffwick-desktop-files ICON_FOLDER SHARE_FOLDER\n";
        return 2;
    }
    const fs::path share = argv[2];
    const bool written = WriteDesktopEntry(share) &&
                         WriteFile(share / "mime/packages" / BPrivate::kSharedMimePackageName,
                                   BPrivate::SharedMimePackageText({DatabaseTypeForDesktop()})) &&
                         CopyIcons(argv[1], share);
    return written ? 0 : 1;
}
