// AddOnLibrary: one filter add-on loaded with dlopen, and its two entry
// points looked up by name. It is closed when the object goes, so it must
// outlive every object made by its code (filters, panels, callbacks).
#pragma once

#include <MailAddOn.h>
#include <SupportDefs.h>

#include <string>

namespace MailDaemon {

class AddOnLibrary {
public:
    AddOnLibrary() = default;
    ~AddOnLibrary();
    AddOnLibrary(const AddOnLibrary&) = delete;
    AddOnLibrary& operator=(const AddOnLibrary&) = delete;

    // B_ERROR with "cannot load: <the loader's reason>" in error.
    status_t Load(const std::string& path, std::string* error);
    // Null, with "has no entry point NAME" in error, when it lacks one.
    Gullwing::Mail::InstantiateFilterFunction FilterEntry(std::string* error) const;
    Gullwing::Mail::InstantiatePanelFunction PanelEntry(std::string* error) const;

private:
    void* Symbol(const char* name, std::string* error) const;

    void* m_Handle = nullptr;
};

} // namespace MailDaemon
