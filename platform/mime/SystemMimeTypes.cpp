/*
 * Builds the type records that a MIME database starts with, here text/x-email alone: a constant
 * table of attributes becomes one message, which is nested in the type's record.
 */
#include "SystemMimeTypes.h"

#include "MimeDatabase.h"

#include <TypeConstants.h>

namespace {

// The order of the rows is the order in which the attributes are added to the info message.
constexpr BPrivate::AttributeDescription kMailAttributes[] = {
    {"MAIL:subject", "Subject", B_STRING_TYPE, true, true, 200},
    {"MAIL:from", "From", B_STRING_TYPE, true, true, 150},
    {"MAIL:to", "To", B_STRING_TYPE, true, true, 150},
    {"MAIL:cc", "Cc", B_STRING_TYPE, true, true, 100},
    {"MAIL:reply", "Reply To", B_STRING_TYPE, true, true, 100},
    {"MAIL:when", "When", B_TIME_TYPE, true, false, 120},
    {"MAIL:status", "Status", B_STRING_TYPE, true, true, 60},
    {"MAIL:priority", "Priority", B_STRING_TYPE, true, true, 60},
    {"MAIL:account", "Account", B_STRING_TYPE, true, false, 90},
    {"MAIL:thread", "Thread", B_STRING_TYPE, true, true, 150},
    {"MAIL:name", "Name", B_STRING_TYPE, true, true, 150},
    {"MAIL:flags", "Flags", B_INT32_TYPE, false, false, 60},
    {"MAIL:chain", "Chain", B_INT32_TYPE, false, false, 60},
};

BMessage MailAttributeInfo() {
    BMessage info;
    for (const BPrivate::AttributeDescription& attribute : kMailAttributes)
        BPrivate::AddAttributeDescription(&info, attribute);
    return info;
}

BMessage MailTypeRecord() {
    BMessage record = BPrivate::NewTypeRecord("text/x-email");
    record.AddString(BPrivate::kShortDescriptionField, "E-mail");
    record.AddString(BPrivate::kLongDescriptionField, "Electronic Mail Message");
    BMessage info = MailAttributeInfo();
    // The attributes go in as one nested message under a single field, not as separate fields of
    // the record.
    record.AddMessage(BPrivate::kAttrInfoField, &info);
    return record;
}

} // namespace

namespace BPrivate {

// The records are built afresh on each call, so a caller may change its copy without affecting
// later calls.
std::vector<BMessage> SystemTypeRecords() {
    return {MailTypeRecord()};
}

} // namespace BPrivate
