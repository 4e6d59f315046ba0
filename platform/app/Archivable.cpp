// BArchivable: the base of objects that archive themselves.
#include "Archivable.h"

BArchivable::~BArchivable() = default;

status_t BArchivable::Archive(BMessage*, bool) const {
    return B_OK;
}
