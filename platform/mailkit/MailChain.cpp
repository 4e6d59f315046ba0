// Chain: a chain of the mail daemon and its record in the settings file.
#include "MailChain.h"

#include <TypeConstants.h>

#include <array>
#include <cstring>

namespace Gullwing::Mail {

namespace {

// The names of directions and senders in the settings file, one table each.
constexpr std::array<std::pair<ChainDirection, const char*>, 2> kDirectionNames{{
    {ChainDirection::Inbound, "inbound"},
    {ChainDirection::Outbound, "outbound"},
}};
constexpr std::array<std::pair<SenderKind, const char*>, 2> kSenderNames{{
    {SenderKind::Sendmail, "sendmail"},
    {SenderKind::Folder, "folder"},
}};

// A value that the table lacks gives an empty string, which matches no entry, so ValueOf refuses
// it when the record is read back.
template <typename Value, size_t Count>
const char* NameOf(const std::array<std::pair<Value, const char*>, Count>& table, Value value) {
    for (const auto& [entry, name] : table)
        if (entry == value)
            return name;
    return "";
}

// The match is exact, so "Inbound" is not "inbound". Without a match *value keeps what it held.
template <typename Value, size_t Count>
bool ValueOf(const std::array<std::pair<Value, const char*>, Count>& table, const char* name,
             Value* value) {
    for (const auto& [entry, entryName] : table)
        if (strcmp(entryName, name) == 0) {
            *value = entry;
            return true;
        }
    return false;
}

// Returns the status so that a caller can refuse in one statement; error may be null. For the
// field "name" the text becomes: the chain record has no valid "name".
status_t Refuse(BString* error, const char* field) {
    if (error != nullptr) {
        error->SetTo("the chain record has no valid \"");
        *error += field;
        *error += "\"";
    }
    return B_BAD_DATA;
}

} // namespace

Chain::Chain(int32 id, ChainDirection direction, const char* name)
    : m_ID(id), m_Direction(direction), m_Name(name) {}

// Adds to what the message already holds instead of replacing it, so the message should come
// without these fields: Unarchive would read an older value first.
status_t Chain::Archive(BMessage* into) const {
    status_t status = B_OK;
    // Keeps the first failure. Later fields are still added, since the argument is evaluated
    // before keep looks at status.
    auto keep = [&status](status_t result) {
        if (status == B_OK)
            status = result;
    };
    keep(into->AddInt32("id", m_ID));
    keep(into->AddString("name", m_Name));
    keep(into->AddString("direction", NameOf(kDirectionNames, m_Direction)));
    keep(into->AddMessage("meta_data", &m_MetaData));
    keep(into->AddString("sender", NameOf(kSenderNames, m_Sender.kind)));
    keep(into->AddString("sender_target", m_Sender.target));
    keep(into->AddInt32("sendmail_timeout", m_Sender.timeoutSeconds));
    // Each filter becomes one more item under the same name "filter"; the item index is what
    // records the filters' order.
    for (const ChainFilter& filter : m_Filters) {
        BMessage record;
        keep(record.AddString("add_on", filter.addOnPath));
        keep(record.AddMessage("settings", &filter.settings));
        keep(into->AddMessage("filter", &record));
    }
    return status;
}

// Builds the chain in a local result and moves it into *chain after the last check, so a refused
// record leaves *chain as it was.
status_t Chain::Unarchive(const BMessage& archive, Chain* chain, BString* error) {
    int32 id = 0;
    const char* name = nullptr;
    const char* direction = nullptr;
    const char* sender = nullptr;
    const char* target = nullptr;
    int32 timeout = 0;
    // IDs are positive: -1 stands for "no chain" (as the default outbound
    // chain's ID) and must never name one.
    if (archive.FindInt32("id", &id) != B_OK || id <= 0)
        return Refuse(error, "id");
    if (archive.FindString("name", &name) != B_OK)
        return Refuse(error, "name");
    // Outbound just fills the constructor's argument; the next check overwrites it or refuses the
    // record.
    Chain result(id, ChainDirection::Outbound, name);
    if (archive.FindString("direction", &direction) != B_OK ||
        !ValueOf(kDirectionNames, direction, &result.m_Direction))
        return Refuse(error, "direction");
    if (archive.FindMessage("meta_data", &result.m_MetaData) != B_OK)
        return Refuse(error, "meta_data");
    if (archive.FindString("sender", &sender) != B_OK ||
        !ValueOf(kSenderNames, sender, &result.m_Sender.kind))
        return Refuse(error, "sender");
    if (archive.FindString("sender_target", &target) != B_OK)
        return Refuse(error, "sender_target");
    result.m_Sender.target.SetTo(target);
    // Zero and negative timeouts are refused, also for a chain whose sender is a folder.
    if (archive.FindInt32("sendmail_timeout", &timeout) != B_OK || timeout <= 0)
        return Refuse(error, "sendmail_timeout");
    result.m_Sender.timeoutSeconds = timeout;
    BMessage record;
    // Indices run from 0 until FindMessage fails, so a record without filters gives an empty list.
    for (int32 index = 0; archive.FindMessage("filter", index, &record) == B_OK; index++) {
        ChainFilter filter;
        const char* path = nullptr;
        if (record.FindString("add_on", &path) != B_OK || path[0] == '\0' ||
            record.FindMessage("settings", &filter.settings) != B_OK)
            return Refuse(error, "filter");
        // path points into record, which the next round overwrites, so the text is copied here.
        filter.addOnPath.SetTo(path);
        result.m_Filters.push_back(std::move(filter));
    }
    *chain = std::move(result);
    return B_OK;
}

} // namespace Gullwing::Mail
