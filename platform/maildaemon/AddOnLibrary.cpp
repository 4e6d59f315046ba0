// AddOnLibrary: dlopen, dlsym and dlclose of one add-on.
#include "AddOnLibrary.h"

#include <Errors.h>

#include <dlfcn.h>

namespace MailDaemon {

// Holds one dlopen handle from Load until destruction, and looks up the two mail entry points in
// it. Their addresses must not be used once this object is gone, as dlclose may unmap the code.
AddOnLibrary::~AddOnLibrary() {
    if (m_Handle != nullptr)
        dlclose(m_Handle);
}

status_t AddOnLibrary::Load(const std::string& path, std::string* error) {
    // Local symbols: two add-ons may define the same names without meeting.
    m_Handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_Handle != nullptr)
        return B_OK;
    // dlerror clears the message it returns, so it is read once, before any other dl call.
    const char* reason = dlerror();
    *error = std::string("cannot load: ") + (reason != nullptr ? reason : "unknown reason");
    return B_ERROR;
}

void* AddOnLibrary::Symbol(const char* name, std::string* error) const {
    // Without a loaded library the lookup fails like a missing name, with null and the error text
    // set.
    void* symbol = m_Handle != nullptr ? dlsym(m_Handle, name) : nullptr;
    if (symbol == nullptr)
        *error = std::string("has no entry point ") + name;
    return symbol;
}

Gullwing::Mail::InstantiateFilterFunction AddOnLibrary::FilterEntry(std::string* error) const {
    return reinterpret_cast<Gullwing::Mail::InstantiateFilterFunction>(
        Symbol(Gullwing::Mail::kInstantiateFilterName, error));
}

Gullwing::Mail::InstantiatePanelFunction AddOnLibrary::PanelEntry(std::string* error) const {
    return reinterpret_cast<Gullwing::Mail::InstantiatePanelFunction>(
        Symbol(Gullwing::Mail::kInstantiatePanelName, error));
}

} // namespace MailDaemon
