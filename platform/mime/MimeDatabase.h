// The MIME database behind BMimeType.
//
// Each installed type has one record: a flattened BMessage (what-code
// 'MIMT') in $XDG_DATA_HOME/Chaffwick/mime/<supertype>/<subtype>, and a
// supertype alone in <supertype>/@super. The names are the type's in lower
// case, with every character other than letters, digits, '-', '_', '+' and a
// '.' that does not lead written as %XX, so that no type string reaches
// outside the database. A record is replaced whole through a temporary
// file, so readers never see half of one; changes take turns through the
// lock file mime.lock beside the database, between processes too.
//
// The database starts with the platform's own types (text/x-email, see
// SystemMimeTypes.h): they are installed when the database is first used,
// that is when its directory does not exist yet. A type deleted later stays
// deleted.
#pragma once

#include <Message.h>

#include <functional>
#include <vector>

namespace BPrivate {

// Fields of a record.
inline constexpr const char* kTypeField = "type"; // the type as installed
inline constexpr const char* kShortDescriptionField = "short_description";
inline constexpr const char* kLongDescriptionField = "long_description";
inline constexpr const char* kSnifferRuleField = "sniffer_rule";
inline constexpr const char* kPreferredAppField = "preferred_app"; // for B_OPEN
inline constexpr const char* kAttrInfoField = "attr_info";         // a message
// Of an application's signature type: the types it opens, one string each.
inline constexpr const char* kSupportedTypesField = "supported_types";

// One attribute's description in a record's kAttrInfoField message.
struct AttributeDescription {
    const char* name;
    const char* publicName;
    type_code type;
    bool viewable;
    bool editable;
    int32 width;
    int32 alignment = 0; // left
    bool extra = false;
};

// Appends description to info, one value in each of the fields "attr:name",
// "attr:public_name", "attr:type", "attr:viewable", "attr:editable",
// "attr:width", "attr:alignment" and "attr:extra"; the first failure's
// status.
status_t AddAttributeDescription(BMessage* info, const AttributeDescription& description);

// A record of type with nothing in it yet. The type arguments below are
// valid type strings.
BMessage NewTypeRecord(const char* type);

bool IsTypeInstalled(const char* type);
// B_FILE_EXISTS when installed already.
status_t InstallType(const char* type);
// B_ENTRY_NOT_FOUND when not installed.
status_t DeleteType(const char* type);

// B_ENTRY_NOT_FOUND when not installed, B_BAD_DATA for a damaged record.
status_t ReadTypeRecord(const char* type, BMessage* record);

// Applies change to the type's record (a new one when the type is not
// installed) and stores the result, unless change fails. The desktop then
// learns of it (DesktopPublishing.h).
using RecordChange = std::function<status_t(BMessage* record)>;
status_t ChangeTypeRecord(const char* type, const RecordChange& change);

// Every readable record; damaged ones are passed over.
status_t ReadAllTypeRecords(std::vector<BMessage>* records);

} // namespace BPrivate
