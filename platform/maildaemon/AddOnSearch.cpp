// AddOnSearch: finding a filter add-on by path or by name.
#include "AddOnSearch.h"

#include "AbsolutePath.h"

#include <Errors.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace MailDaemon {

namespace {

// Turns the add-on word of a command into the absolute path of a regular file. A word with a slash
// bypasses the folder list; another word is tried in the folders in the order the constructor
// stored them, so the first match wins. The list is filled at construction and Resolve only reads
// it.
constexpr const char* kFolderBesideProgram = "../" CHAFFWICK_MAIL_FILTER_FOLDER;
constexpr const char* kAddOnSuffix = ".so";

// stat follows symbolic links, so a link to a regular file counts, while a folder named like an
// add-on does not.
bool IsRegularFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

AddOnSearch::AddOnSearch(const std::string& folderList, const std::string& programFolder) {
    size_t start = 0;
    // Empty parts add no folder: for "a::b" start goes 0, 2, 3, 5 and only "a" and "b" are stored.
    while (start <= folderList.size()) {
        size_t end = folderList.find(':', start);
        if (end == std::string::npos)
            end = folderList.size();
        if (end > start)
            m_Folders.push_back(folderList.substr(start, end - start));
        start = end + 1;
    }
    // lexically_normal removes the ".." from the text alone, without looking at the disk.
    if (!programFolder.empty())
        m_Folders.push_back(
            (std::filesystem::path(programFolder) / kFolderBesideProgram).lexically_normal());
}

AddOnSearch AddOnSearch::FromEnvironment() {
    const char* list = getenv("CHAFFWICK_MAIL_FILTERS");
    std::error_code error;
    // When the link cannot be read the program folder is passed as empty, and the constructor then
    // leaves that folder out.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return AddOnSearch(list != nullptr ? list : "",
                       error ? std::string() : program.parent_path().string());
}

status_t AddOnSearch::Resolve(const std::string& addOn, std::string* path,
                              std::string* error) const {
    if (addOn.find('/') != std::string::npos) {
        *path = AbsolutePath(addOn);
        if (IsRegularFile(*path))
            return B_OK;
        *error = "no add-on file '" + *path + "'";
        return B_ENTRY_NOT_FOUND;
    }
    const std::string file = EndsWith(addOn, kAddOnSuffix) ? addOn : addOn + kAddOnSuffix;
    for (const std::string& folder : m_Folders) {
        *path = AbsolutePath(folder + "/" + file);
        if (IsRegularFile(*path))
            return B_OK;
    }
    *error = "no add-on '" + file + "' in";
    for (const std::string& folder : m_Folders)
        *error += " '" + folder + "'";
    if (m_Folders.empty())
        *error += " no folder";
    return B_ENTRY_NOT_FOUND;
}

} // namespace MailDaemon
