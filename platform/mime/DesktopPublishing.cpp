#include "DesktopPublishing.h"

#include "DesktopEntry.h"
#include "MimeDatabase.h"
#include "SharedMimeInfo.h"

#include <Application.h>
#include <AsciiText.h>
#include <Message.h>
#include <MimeType.h>

#include <algorithm>
#include <strings.h>

namespace {

// The published form of a record, when it has what publishing needs.
bool PublishedForm(const BMessage& record, BPrivate::PublishedType* published) {
    const char* type;
    const char* rule;
    const char* app;
    if (record.FindString(BPrivate::kTypeField, &type) != B_OK ||
        record.FindString(BPrivate::kSnifferRuleField, &rule) != B_OK ||
        record.FindString(BPrivate::kPreferredAppField, &app) != B_OK ||
        !BMimeType::IsValid(type) || BMimeType(type).IsSupertypeOnly())
        return false;
    published->type = BPrivate::AsciiLowerCase(type);
    published->comment = record.GetString(BPrivate::kShortDescriptionField, "");
    published->snifferRule = rule;
    published->preferredApp = app;
    return true;
}

status_t PublishedTypes(std::vector<BPrivate::PublishedType>* published) {
    std::vector<BMessage> records;
    status_t status = BPrivate::ReadAllTypeRecords(&records);
    if (status != B_OK)
        return status;
    for (const BMessage& record : records) {
        BPrivate::PublishedType type;
        if (PublishedForm(record, &type))
            published->push_back(std::move(type));
    }
    std::sort(published->begin(), published->end(),
              [](const auto& a, const auto& b) { return a.type < b.type; });
    return B_OK;
}

// The types of the application's entry: those it is preferred for and
// those its signature type lists as supported, each once, in order.
std::vector<std::string> TypesOfEntry(const std::vector<BPrivate::PublishedType>& published,
                                      const char* signature) {
    std::vector<std::string> types;
    for (const BPrivate::PublishedType& type : published) {
        if (strcasecmp(type.preferredApp.c_str(), signature) == 0)
            types.push_back(type.type);
    }
    BMessage supported;
    const char* type;
    if (BMimeType(signature).GetSupportedTypes(&supported) == B_OK) {
        // A record changed by hand may hold anything; only types go in.
        for (int32 i = 0; supported.FindString("types", i, &type) == B_OK; i++) {
            if (BMimeType::IsValid(type))
                types.push_back(BPrivate::AsciiLowerCase(type));
        }
    }
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    return types;
}

} // namespace

namespace BPrivate {

// A database that cannot be read publishes nothing, rather than taking
// back what was published.
status_t PublishTypesToDesktop() {
    std::vector<PublishedType> published;
    status_t status = PublishedTypes(&published);
    if (status != B_OK)
        return status;
    status = UpdateSharedMimePackage(published);
    if (be_app == nullptr || be_app->Signature()[0] == '\0')
        return status;
    const char* signature = be_app->Signature();
    status_t entryStatus = UpdateDesktopEntry(signature, TypesOfEntry(published, signature));
    return status != B_OK ? status : entryStatus;
}

} // namespace BPrivate
