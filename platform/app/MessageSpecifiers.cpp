// The specifier stack of a scripting message: specifier messages held as the
// items of "specifiers", and the index of the current one. Popping moves the
// index back without removing the item, so that a handler further along can
// still see every specifier.
#include "AppDefs.h"
#include "Message.h"

using BPrivate::kSpecifiersField;

namespace {

status_t MakeSpecifier(BMessage* specifier, int32 form, const char* property) {
    if (property == nullptr)
        return B_BAD_VALUE;
    specifier->what = uint32(form);
    return specifier->AddString("property", property);
}

} // namespace

status_t BMessage::AddSpecifier(const char* property) {
    BMessage specifier;
    const status_t status = MakeSpecifier(&specifier, B_DIRECT_SPECIFIER, property);
    return status == B_OK ? AddSpecifier(&specifier) : status;
}

status_t BMessage::AddSpecifier(const char* property, int32 index) {
    BMessage specifier;
    status_t status = MakeSpecifier(&specifier, B_INDEX_SPECIFIER, property);
    if (status == B_OK)
        status = specifier.AddInt32("index", index);
    return status == B_OK ? AddSpecifier(&specifier) : status;
}

status_t BMessage::AddSpecifier(const char* property, int32 index, int32 range) {
    BMessage specifier;
    status_t status = MakeSpecifier(&specifier, B_RANGE_SPECIFIER, property);
    if (status == B_OK)
        status = specifier.AddInt32("index", index);
    if (status == B_OK)
        status = specifier.AddInt32("range", range);
    return status == B_OK ? AddSpecifier(&specifier) : status;
}

status_t BMessage::AddSpecifier(const char* property, const char* name) {
    if (name == nullptr)
        return B_BAD_VALUE;
    BMessage specifier;
    status_t status = MakeSpecifier(&specifier, B_NAME_SPECIFIER, property);
    if (status == B_OK)
        status = specifier.AddString("name", name);
    return status == B_OK ? AddSpecifier(&specifier) : status;
}

status_t BMessage::AddSpecifier(const BMessage* specifier) {
    const status_t status = AddMessage(kSpecifiersField, specifier);
    if (status == B_OK)
        m_CurrentSpecifier = int32(FindField(kSpecifiersField)->items.size()) - 1;
    return status;
}

status_t BMessage::SetCurrentSpecifier(int32 index) {
    int32 count = 0;
    type_code type = 0;
    if (GetInfo(kSpecifiersField, &type, &count) != B_OK || type != B_MESSAGE_TYPE || index < 0 ||
        index >= count)
        return B_BAD_INDEX;
    m_CurrentSpecifier = index;
    return B_OK;
}

// A specifier must name its property; one that does not, or whose bytes do
// not unflatten, is reported instead of being handed on half-read. The
// property pointer lies inside this message's copy of the specifier.
status_t BMessage::GetCurrentSpecifier(int32* index, BMessage* specifier, int32* what_,
                                       const char** property) const {
    if (specifier == this)
        return B_BAD_VALUE;
    if (m_CurrentSpecifier < 0)
        return B_BAD_SCRIPT_SYNTAX;
    const std::string* item = nullptr;
    status_t status = FindItem(kSpecifiersField, B_MESSAGE_TYPE, m_CurrentSpecifier, &item);
    BMessage local;
    BMessage* found = specifier != nullptr ? specifier : &local;
    if (status == B_OK)
        status = found->Unflatten(item->data(), item->size());
    const char* name = nullptr;
    if (status == B_OK && FindFlattenedString(*item, "property", &name) != B_OK)
        status = B_BAD_SCRIPT_SYNTAX;
    if (status != B_OK)
        return status;
    if (index != nullptr)
        *index = m_CurrentSpecifier;
    if (what_ != nullptr)
        *what_ = int32(found->what);
    if (property != nullptr)
        *property = name;
    return B_OK;
}

// True while a specifier remains to be resolved.
bool BMessage::HasSpecifiers() const {
    return m_CurrentSpecifier >= 0;
}

status_t BMessage::PopSpecifier() {
    if (m_CurrentSpecifier < 0)
        return B_BAD_VALUE;
    m_CurrentSpecifier--;
    return B_OK;
}
