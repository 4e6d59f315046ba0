// BMimeType's MIME database operations.
#include <MimeType.h>

#include "MimeDatabase.h"
#include "SnifferRule.h"

#include <Message.h>
#include <String.h>

#include <cstring>
#include <new>

using BPrivate::ChangeTypeRecord;
using BPrivate::ReadTypeRecord;

namespace {

constexpr const char* kTypesField = "types"; // of a supported-types message

// The database works with strings and messages; running out of memory there
// is a status like any other.
template <typename Operation> status_t Guarded(Operation operation) {
    // Strings and containers used by the operation throw when memory runs out; this turns that
    // into a status for BMimeType's callers. Other exceptions pass through.
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        return B_NO_MEMORY;
    }
}

// A record's string entry; a missing one is a missing entry.
status_t FindEntry(const BMimeType& type, const char* field, const char** value, BMessage* record) {
    if (type.InitCheck() != B_OK)
        return B_NO_INIT;
    // The caller supplies record because the string found points into it, so value is good only
    // while record lives unchanged.
    status_t status = ReadTypeRecord(type.Type(), record);
    if (status == B_OK)
        status = record->FindString(field, value);
    // Callers thus get the same status for a type that is not installed and for an installed type
    // without this entry.
    return status == B_NAME_NOT_FOUND ? B_ENTRY_NOT_FOUND : status;
}

// Into a buffer of B_MIME_TYPE_LENGTH bytes.
status_t GetShortEntry(const BMimeType& type, const char* field, char* buffer) {
    if (buffer == nullptr)
        return B_BAD_VALUE;
    return Guarded([&]() -> status_t {
        BMessage record;
        const char* value;
        status_t status = FindEntry(type, field, &value, &record);
        if (status != B_OK)
            return status;
        size_t length = strlen(value);
        // The buffer size includes the terminating NUL, so the longest text that fits has
        // B_MIME_TYPE_LENGTH - 1 characters. A longer one is refused whole, not cut, and the
        // buffer stays untouched.
        if (length >= size_t(B_MIME_TYPE_LENGTH))
            return B_BAD_DATA;
        memcpy(buffer, value, length + 1);
        return B_OK;
    });
}

// Replaces (or, for NULL, removes) a string entry.
status_t SetEntry(const BMimeType& type, const char* field, const char* value) {
    if (type.InitCheck() != B_OK)
        return B_NO_INIT;
    return Guarded([&]() -> status_t {
        return ChangeTypeRecord(type.Type(), [&](BMessage* record) -> status_t {
            // AddString appends to a field that exists, so without the removal the old value would
            // stay first and still be the one found. The result is ignored because a missing field
            // is fine here. ChangeTypeRecord starts a record where there is none, so setting an
            // entry also installs the type.
            record->RemoveName(field);
            return value != nullptr ? record->AddString(field, value) : B_OK;
        });
    });
}

status_t SetShortEntry(const BMimeType& type, const char* field, const char* value) {
    // The same bound as in GetShortEntry, so that what is stored here can be read back. NULL has
    // no length and goes on to remove the entry.
    if (value != nullptr && strlen(value) >= size_t(B_MIME_TYPE_LENGTH))
        return B_BAD_VALUE;
    return SetEntry(type, field, value);
}

// Appends every string of one field to another, in order.
status_t CopyStrings(const BMessage& from, const char* fromField, BMessage* to,
                     const char* toField) {
    const char* text;
    status_t status = B_OK;
    // The first index without a string ends the copy normally, so an absent field copies nothing
    // and gives B_OK; a failed AddString ends it with that status.
    for (int32 i = 0; status == B_OK && from.FindString(fromField, i, &text) == B_OK; i++)
        status = to->AddString(toField, text);
    return status;
}

} // namespace

bool BMimeType::IsInstalled() const {
    if (m_Status != B_OK)
        return false;
    // Guarded does not fit here: its status B_NO_MEMORY is not zero and would turn into true. Any
    // failure reads as not installed.
    try {
        return BPrivate::IsTypeInstalled(Type());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

status_t BMimeType::Install() {
    if (m_Status != B_OK)
        return B_NO_INIT;
    return Guarded([&]() -> status_t { return BPrivate::InstallType(Type()); });
}

status_t BMimeType::Delete() {
    if (m_Status != B_OK)
        return B_NO_INIT;
    return Guarded([&]() -> status_t { return BPrivate::DeleteType(Type()); });
}

status_t BMimeType::GetShortDescription(char* description) const {
    return GetShortEntry(*this, BPrivate::kShortDescriptionField, description);
}

status_t BMimeType::SetShortDescription(const char* description) {
    return SetShortEntry(*this, BPrivate::kShortDescriptionField, description);
}

// Despite its name, the long description has the same length limit as the short one, in both
// directions.
status_t BMimeType::GetLongDescription(char* description) const {
    return GetShortEntry(*this, BPrivate::kLongDescriptionField, description);
}

status_t BMimeType::SetLongDescription(const char* description) {
    return SetShortEntry(*this, BPrivate::kLongDescriptionField, description);
}

status_t BMimeType::GetSnifferRule(BString* rule) const {
    if (rule == nullptr)
        return B_BAD_VALUE;
    // A rule goes into a BString and so has no length limit; rule is left alone unless one is
    // found.
    return Guarded([&]() -> status_t {
        BMessage record;
        const char* value;
        status_t status = FindEntry(*this, BPrivate::kSnifferRuleField, &value, &record);
        if (status == B_OK)
            rule->SetTo(value);
        return status;
    });
}

status_t BMimeType::SetSnifferRule(const char* rule) {
    if (rule != nullptr) {
        // The rule is parsed before the record is touched, so a faulty one leaves the stored rule
        // in place. NULL skips the parser and removes the rule.
        status_t status = CheckSnifferRule(rule, nullptr);
        if (status != B_OK)
            return status;
    }
    return SetEntry(*this, BPrivate::kSnifferRuleField, rule);
}

status_t BMimeType::CheckSnifferRule(const char* rule, BString* parseError) {
    if (rule == nullptr)
        return B_BAD_VALUE;
    return Guarded([&]() -> status_t {
        BPrivate::SnifferRule parsed;
        std::string error;
        status_t status = BPrivate::ParseSnifferRule(rule, &parsed, &error);
        // parseError is written only when parsing fails; after success it keeps its former
        // content.
        if (status != B_OK && parseError != nullptr)
            parseError->SetTo(error.c_str());
        return status;
    });
}

status_t BMimeType::GetPreferredApp(char* signature, app_verb verb) const {
    // Records have a field for B_OPEN alone, so every other verb is refused before the database is
    // opened.
    if (verb != B_OPEN)
        return B_BAD_VALUE;
    return GetShortEntry(*this, BPrivate::kPreferredAppField, signature);
}

status_t BMimeType::SetPreferredApp(const char* signature, app_verb verb) {
    // A signature is itself a MIME type string and must be valid as one; NULL removes the
    // preferred application.
    if (verb != B_OPEN || (signature != nullptr && !IsValid(signature)))
        return B_BAD_VALUE;
    return SetEntry(*this, BPrivate::kPreferredAppField, signature);
}

status_t BMimeType::GetAttrInfo(BMessage* info) const {
    if (info == nullptr)
        return B_BAD_VALUE;
    if (m_Status != B_OK)
        return B_NO_INIT;
    return Guarded([&]() -> status_t {
        BMessage record;
        status_t status = ReadTypeRecord(Type(), &record);
        if (status != B_OK)
            return status;
        // Unlike the string entries, missing attribute information is no error: an installed type
        // without it gives B_OK and an empty message. Only a type that cannot be read gives a
        // failure here.
        if (!record.HasMessage(BPrivate::kAttrInfoField)) {
            info->MakeEmpty();
            return B_OK;
        }
        return record.FindMessage(BPrivate::kAttrInfoField, info);
    });
}

status_t BMimeType::SetAttrInfo(const BMessage* info) {
    if (m_Status != B_OK)
        return B_NO_INIT;
    return Guarded([&]() -> status_t {
        return ChangeTypeRecord(Type(), [&](BMessage* record) -> status_t {
            // Removed first so that the field holds one message at most; a NULL info ends with the
            // field gone.
            record->RemoveName(BPrivate::kAttrInfoField);
            return info != nullptr ? record->AddMessage(BPrivate::kAttrInfoField, info) : B_OK;
        });
    });
}

status_t BMimeType::GetSupportedTypes(BMessage* types) const {
    if (types == nullptr)
        return B_BAD_VALUE;
    return Guarded([&]() -> status_t {
        BMessage record;
        const char* first;
        // The first string only shows that the list exists; CopyStrings then starts again at index
        // 0. types is emptied after this succeeds, so a failed lookup leaves the caller's message
        // as it was.
        status_t status = FindEntry(*this, BPrivate::kSupportedTypesField, &first, &record);
        if (status != B_OK)
            return status;
        types->MakeEmpty();
        return CopyStrings(record, BPrivate::kSupportedTypesField, types, kTypesField);
    });
}

status_t BMimeType::SetSupportedTypes(const BMessage* types) {
    if (m_Status != B_OK)
        return B_NO_INIT;
    const char* type;
    // The whole list is checked before anything is written: if the second of three strings is
    // invalid, the call fails and the stored list stays complete.
    for (int32 i = 0; types != nullptr && types->FindString(kTypesField, i, &type) == B_OK; i++) {
        if (!IsValid(type))
            return B_BAD_VALUE;
    }
    return Guarded([&]() -> status_t {
        return ChangeTypeRecord(Type(), [&](BMessage* record) -> status_t {
            // The new list replaces the old one. A message without any strings leaves no field
            // behind, just as NULL does, and GetSupportedTypes then answers B_ENTRY_NOT_FOUND.
            record->RemoveName(BPrivate::kSupportedTypesField);
            return types != nullptr
                       ? CopyStrings(*types, kTypesField, record, BPrivate::kSupportedTypesField)
                       : B_OK;
        });
    });
}
