/*
 * Prepares the system in four steps that CWKApp::InstallThings runs in order: query indices,
 * e-mail attribute descriptions, the database file type and the program's supported types, and
 * then the two sound events. A step that fails ends the run with its status, and what earlier
 * steps did stays in place. A repeated run is harmless to existing data, because indices,
 * attribute entries and the file type are created only where they are missing. Failures are
 * described in the caller's errorMessage buffer, which the steps share.
 */
#include "InstallThings.h"

#include "CWKApp.h"
#include "DatabaseFile.h"
#include "ErrorText.h"
#include "FileEvaluation.h"
#include "Globals.h"
#include "Training.h"

#include <Beep.h>
#include <Message.h>
#include <MimeDatabase.h>
#include <MimeType.h>
#include <TypeConstants.h>
#include <fs_index.h>
#include <fs_info.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

const char* const g_BeepGenuine = "Chaffbell-Genuine";
const char* const g_BeepSpam = "Chaffbell-Spam";

namespace {

constexpr const char* kEmailType = "text/x-email";
constexpr const char* kDatabaseTypeDescription = "Spam Database";
// Inclusive bound: at most 1000 entries are looked at, even if the list goes on.
constexpr int32 kMaximumAttributeIndex = 999;

// ---- Indices ----

struct IndexToMake {
    const char* attribute;
    type_code type;
    // Must take its arguments in the order MakeIndexIfMissing passes them: attribute, device
    // number, volume name, file system name, device name.
    const char* failureFormat;
};

// Creates the index when the volume has none of that name; the status of a
// failed creation, B_OK otherwise.
status_t MakeIndexIfMissing(const fs_info& volume, const IndexToMake& index, char* errorMessage) {
    index_info existing;
    // Only "not found" leads to creation. Any other error from the lookup counts as nothing to do,
    // so such a volume does not make the installation fail.
    if (fs_stat_index(volume.dev, index.attribute, &existing) == 0 || errno != B_ENTRY_NOT_FOUND)
        return B_OK;
    if (fs_create_index(volume.dev, index.attribute, index.type, 0) == 0)
        return B_OK;
    // Copied at once, since the calls made while formatting the message may change errno.
    status_t status = errno;
    SetErrorText(errorMessage, index.failureFormat, index.attribute, int(volume.dev),
                 volume.volume_name, volume.fsh_name, volume.device_name);
    return status;
}

// Every volume that answers queries gets both indices. A failure does not
// stop the walk; the result is the last failure.
status_t MakeIndices(char* errorMessage) {
    const IndexToMake indices[] = {
        {g_AttributeNameClassification, B_STRING_TYPE,
         "Unable to make string index %s on volume #%d, volume name \"%s\", file system type "
         "\"%s\", on device \"%s\""},
        {g_AttributeNameSpamRatio, B_FLOAT_TYPE,
         "Unable to make float index %s on volume #%d, volume name \"%s\", file system type "
         "\"%s\", on device \"%s\""},
    };
    status_t result = B_OK;
    int32 cookie = 0;
    // next_dev advances the cookie itself and returns a negative value after the last volume,
    // which ends the walk.
    for (volume_id device = next_dev(&cookie); device >= 0; device = next_dev(&cookie)) {
        fs_info volume;
        if (fs_stat_dev(device, &volume) != B_OK || (volume.flags & B_FS_HAS_QUERY) == 0)
            continue;
        for (const IndexToMake& index : indices) {
            status_t status = MakeIndexIfMissing(volume, index, errorMessage);
            // Success never resets an earlier failure. As each failure also rewrites errorMessage,
            // text and status describe the same, last one.
            if (status != B_OK)
                result = status;
        }
    }
    return result;
}

// ---- E-mail attributes ----

// Where the two attributes stand among the type's descriptions.
struct AttributeSurvey {
    bool classificationSeen = false;
    bool ratioSeen = false;
    int32 last = -1; // highest index with a name that was looked at
};

// Walks the names by index until they run out, the limit is reached or both attributes are found.
// In the last case entries may follow survey.last, but then nothing will be appended either. An
// empty list leaves last at -1, which makes both padding steps do nothing.
AttributeSurvey SurveyAttributes(const BMessage& info) {
    AttributeSurvey survey;
    const char* name;
    for (int32 i = 0; i <= kMaximumAttributeIndex; i++) {
        if (info.FindString("attr:name", i, &name) != B_OK)
            break;
        survey.last = i;
        if (strcmp(name, g_AttributeNameClassification) == 0)
            survey.classificationSeen = true;
        if (strcmp(name, g_AttributeNameSpamRatio) == 0)
            survey.ratioSeen = true;
        if (survey.classificationSeen && survey.ratioSeen)
            break;
    }
    return survey;
}

// Public names for the entries up to last that lack one: the entry's name.
status_t PadPublicNames(BMessage& info, int32 last) {
    const char* publicName;
    for (int32 i = 0; i <= last; i++) {
        // B_BAD_INDEX means the field exists but has too few items. With five entries and three
        // public names, i = 3 is the first gap; AddString appends at exactly index 3, and i = 4
        // follows likewise, so names stay in step with their entries.
        if (info.FindString("attr:public_name", i, &publicName) != B_BAD_INDEX)
            continue;
        BString name;
        if (info.FindString("attr:name", i, &name) != B_OK)
            name = "None!";
        status_t status = info.AddString("attr:public_name", name);
        if (status != B_OK)
            return status;
    }
    return B_OK;
}

// The padding defaults of the fields after "attr:public_name", in order.
struct FieldPadding {
    const char* field;
    type_code type; // B_INT32_TYPE or B_BOOL_TYPE
    // Holds booleans as well; AddPadding turns any non-zero value into true.
    int32 value;
};

constexpr FieldPadding kFieldPaddings[] = {
    {"attr:type", B_INT32_TYPE, int32(B_STRING_TYPE)},
    {"attr:viewable", B_BOOL_TYPE, true},
    {"attr:editable", B_BOOL_TYPE, false},
    {"attr:width", B_INT32_TYPE, 60},
    {"attr:alignment", B_INT32_TYPE, 0},
    {"attr:extra", B_BOOL_TYPE, false},
};

status_t AddPadding(BMessage& info, const FieldPadding& padding) {
    return padding.type == B_BOOL_TYPE ? info.AddBool(padding.field, padding.value != 0)
                                       : info.AddInt32(padding.field, padding.value);
}

// Each field gets its default appended until it has an item at last; a
// field that is missing altogether (or of another type) stays as it is.
status_t PadOtherFields(BMessage& info, int32 last) {
    if (last < 0)
        return B_OK; // no entry to line up with
    for (const FieldPadding& padding : kFieldPaddings) {
        const void* data;
        // The fields are parallel arrays matched by index. With last = 4 and only two widths,
        // three items of 60 are appended before index 4 is found. Each pass adds one item, so the
        // loop ends; a failed append must return, or it would repeat forever.
        while (info.FindData(padding.field, padding.type, last, &data, nullptr) == B_BAD_INDEX) {
            status_t status = AddPadding(info, padding);
            if (status != B_OK)
                return status;
        }
    }
    return B_OK;
}

// Pads the existing descriptions, then appends the missing entries; whether
// any was appended goes to appended.
status_t AddMissingEntries(BMessage& info, bool* appended) {
    // Taken before any change, so that last refers to the entries already there and the padding
    // stops short of the new ones.
    const AttributeSurvey survey = SurveyAttributes(info);
    *appended = false;
    status_t status = PadPublicNames(info, survey.last);
    if (status == B_OK)
        status = PadOtherFields(info, survey.last);
    const BPrivate::AttributeDescription classification = {
        .name = g_AttributeNameClassification,
        .publicName = "Classification Group",
        .type = B_STRING_TYPE,
        .viewable = true,
        .editable = false,
        .width = 40,
        .alignment = 0,
        .extra = false,
    };
    const BPrivate::AttributeDescription ratio = {
        .name = g_AttributeNameSpamRatio,
        .publicName = "Spam/Genuine Estimate",
        .type = B_FLOAT_TYPE,
        .viewable = true,
        .editable = false,
        .width = 50,
        .alignment = 0,
        .extra = false,
    };
    // Skipped when padding failed, because an entry added to uneven fields would be matched with
    // the wrong items. The flag is set even if the addition fails, so the caller has to check the
    // status first.
    if (status == B_OK && !survey.classificationSeen) {
        status = BPrivate::AddAttributeDescription(&info, classification);
        *appended = true;
    }
    if (status == B_OK && !survey.ratioSeen) {
        status = BPrivate::AddAttributeDescription(&info, ratio);
        *appended = true;
    }
    return status;
}

status_t DescribeMailAttributes(char* errorMessage) {
    BMimeType mailType;
    status_t status = mailType.SetTo(kEmailType);
    if (status != B_OK || !mailType.IsInstalled()) {
        SetErrorText(errorMessage,
                     "No e-mail MIME type (%s) in the system, can't update it to add our special "
                     "attributes, and without e-mail this program is useless!",
                     kEmailType);
        // A valid type name that is not installed leaves status at B_OK, which must not be
        // reported as success.
        return status != B_OK ? status : B_ERROR;
    }
    BMessage info;
    status = mailType.GetAttrInfo(&info);
    if (status != B_OK) {
        SetErrorText(errorMessage, "Unable to retrieve list of attributes associated with e-mail "
                                   "messages in the MIME database");
        return status;
    }
    bool appended;
    status = AddMissingEntries(info, &appended);
    // All edits so far are in the local message. When both entries were already present, it is
    // dropped together with any padding, and the MIME database is not written.
    if (status == B_OK && appended)
        status = mailType.SetAttrInfo(&info);
    if (status != B_OK) {
        SetErrorText(errorMessage, "Unable to associate the classification attributes with "
                                   "e-mail messages in the MIME database");
        return status;
    }
    return B_OK;
}

// ---- The database file type ----

status_t RegisterDatabaseType(char* errorMessage) {
    // Set in advance to serve both early returns below.
    SetErrorText(errorMessage, "Problems with setting up MIME type (%s) for the database files",
                 g_CWKDatabaseFileMIMEType);
    BMimeType databaseType;
    status_t status = databaseType.SetTo(g_CWKDatabaseFileMIMEType);
    if (status != B_OK)
        return status;
    if (!databaseType.IsInstalled()) {
        status = databaseType.Install();
        if (status != B_OK)
            return status;
    }
    // Their results are not part of the command's: the type is in place.
    const BPrivate::PublishedType published = DatabaseTypeForDesktop();
    databaseType.SetShortDescription(published.comment.c_str());
    databaseType.SetLongDescription("Bayesian Statistical Database for Classifying Junk E-Mail");
    // The error buffer doubles as scratch space for the rule, so it is not empty after success;
    // callers must go by the status.
    SetErrorText(errorMessage, "%s", published.snifferRule.c_str());
    databaseType.SetSnifferRule(errorMessage);
    databaseType.SetPreferredApp(published.preferredApp.c_str(), B_OPEN);
    return B_OK;
}

// The program opens database files and e-mail messages: file managers offer
// it for both.
status_t RegisterSupportedTypes(char* errorMessage) {
    // Carries one "types" string per type, the layout SetSupportedTypes expects.
    BMessage types;
    for (const std::string& type : OpenedTypes())
        types.AddString("types", type.c_str());
    status_t status = BMimeType(g_CWKAppSignature).SetSupportedTypes(&types);
    if (status != B_OK)
        SetErrorText(errorMessage, "Unable to record the file types that %s opens",
                     g_CWKAppSignature);
    return status;
}

} // namespace

// The sniffer rule gives priority 1.0 to files that start with the recognition string. The string
// stands between single quotes, so it must not contain one itself.
BPrivate::PublishedType DatabaseTypeForDesktop() {
    return {.type = g_CWKDatabaseFileMIMEType,
            .comment = kDatabaseTypeDescription,
            .snifferRule = std::string("1.0 ('") + g_DatabaseRecognitionString + "')",
            .preferredApp = g_CWKAppSignature};
}

std::vector<std::string> OpenedTypes() {
    return {g_CWKDatabaseFileMIMEType, kEmailType};
}

// The attribute indices come first so that files marked later are indexed; the beep events come
// last and their results do not affect the status.
status_t CWKApp::InstallThings(char* errorMessage) {
    status_t status = MakeIndices(errorMessage);
    if (status != B_OK)
        return status;
    status = DescribeMailAttributes(errorMessage);
    if (status != B_OK)
        return status;
    status = RegisterDatabaseType(errorMessage);
    if (status != B_OK)
        return status;
    status = RegisterSupportedTypes(errorMessage);
    if (status != B_OK)
        return status;
    add_system_beep_event(g_BeepGenuine, 0);
    add_system_beep_event(g_BeepSpam, 0);
    return B_OK;
}
