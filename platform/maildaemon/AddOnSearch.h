// AddOnSearch: where a filter add-on given by name is found: every folder of
// a colon-separated list (the user's $CHAFFWICK_MAIL_FILTERS), then the
// folder lib/chaffwick/mail-filters beside the program's own folder.
#pragma once

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace MailDaemon {

class AddOnSearch {
public:
    AddOnSearch(const std::string& folderList, const std::string& programFolder);
    // From $CHAFFWICK_MAIL_FILTERS and the folder of /proc/self/exe.
    static AddOnSearch FromEnvironment();

    const std::vector<std::string>& Folders() const { return m_Folders; }
    // The absolute path of an add-on: addOn itself when it holds a slash,
    // otherwise NAME.so (NAME when it ends in .so) in the first folder that
    // has it. B_ENTRY_NOT_FOUND (error says why) when there is no such file.
    status_t Resolve(const std::string& addOn, std::string* path, std::string* error) const;

private:
    std::vector<std::string> m_Folders;
};

} // namespace MailDaemon
