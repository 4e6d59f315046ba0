// The directory that holds a normalised absolute path.
#pragma once

#include <String.h>
#include <SupportDefs.h>

#include <string>

inline std::string ParentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Sets parent to the directory that holds path, the normalised path of an
// object whose own status is status: B_NO_INIT for an unset object,
// B_ENTRY_NOT_FOUND for the root, which has no parent.
template <typename Parent>
status_t SetToParentOf(Parent* parent, status_t status, const BString& path) {
    if (parent == nullptr)
        return B_BAD_VALUE;
    if (status != B_OK)
        return B_NO_INIT;
    if (path == "/")
        return B_ENTRY_NOT_FOUND;
    return parent->SetTo(ParentOf(path.Std()).c_str());
}
