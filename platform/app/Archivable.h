// BArchivable: an object that can store what it holds into a message. Of
// this platform only the hook is used: a settings panel archives the values
// its user chose into the settings message its host hands it. The base has
// nothing of its own to store.
#pragma once

#include <SupportDefs.h>

class BMessage;

class BArchivable {
public:
    BArchivable() = default;
    virtual ~BArchivable();
    // deep: also the objects this one owns (a view's children).
    virtual status_t Archive(BMessage* into, bool deep = true) const;
};
