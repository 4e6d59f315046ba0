/*
 * Builds what the mail daemon's tests feed to the code they test: paths of add-ons in the build's
 * add-on directory, filter records with string settings, executable scripts, and lists of lines or
 * file names.
 */
#include "MailDaemonTestSupport.h"

#include "TestEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

std::string TestAddOn(const std::string& name) {
    return std::string(MAILDAEMON_TEST_ADDON_DIRECTORY) + "/" + name + ".so";
}

Gullwing::Mail::ChainFilter
FilterOf(const std::string& addOnPath,
         const std::vector<std::pair<std::string, std::string>>& settings) {
    Gullwing::Mail::ChainFilter filter;
    filter.addOnPath.SetTo(addOnPath.c_str());
    for (const auto& [key, value] : settings)
        filter.settings.AddString(key.c_str(), value.c_str());
    return filter;
}

void WriteScript(const std::string& path, const std::string& body) {
    testing_support::WriteWholeFile(path, "#!/bin/sh\n" + body + "\n");
    // The sender starts the script by its path, which needs the execute permission.
    chmod(path.c_str(), 0755);
}

std::string Lines(const std::vector<std::string>& texts) {
    std::string lines;
    for (const std::string& text : texts)
        lines += text + "\n";
    return lines;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // A directory iterator gives names in no fixed order, so tests could not compare them
    // unsorted.
    std::sort(names.begin(), names.end());
    return names;
}
