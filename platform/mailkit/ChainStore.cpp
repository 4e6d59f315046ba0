// ChainStore: reading and writing the mail daemon's chain file.
#include "ChainStore.h"

#include <Directory.h>
#include <Errors.h>
#include <FindDirectory.h>
#include <Path.h>
#include <SafeSave.h>
#include <WholeFile.h>

#include <algorithm>
#include <cstdint>

namespace Gullwing::Mail {

namespace {

// Save writes this code and the version below, and Load refuses a file in which either differs.
constexpr uint32 kChainFileCode = FourCC('M', 'D', 'c', 's');
constexpr int32 kChainFileVersion = 1;
// Far above any real set of chains; a larger file is not ours.
constexpr size_t kChainFileLimit = 16 * 1024 * 1024;
constexpr mode_t kFolderMode = 0700;
constexpr const char* kFolderName = "chaffwick-maildaemon";
constexpr const char* kFileName = "chains";

// Hands the status back so that a caller can report and return in one statement. A null error
// drops the text only.
status_t Fail(BString* error, const char* what, const char* path, status_t status) {
    if (error != nullptr) {
        error->SetTo(what);
        *error += " '";
        *error += path;
        *error += "': ";
        *error += StatusText(status);
    }
    return status;
}

status_t Damaged(BString* error, const char* path, const char* reason) {
    if (error != nullptr) {
        error->SetTo("Damaged chain file '");
        *error += path;
        *error += "': ";
        *error += reason;
    }
    return B_BAD_DATA;
}

} // namespace

// Leaves path untouched when the settings folder can't be found.
status_t ChainStore::DefaultPath(BString* path) {
    BPath folder;
    status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &folder);
    if (status != B_OK)
        return status;
    folder.Append(kFolderName);
    folder.Append(kFileName);
    path->SetTo(folder.Path());
    return B_OK;
}

// Reads into a separate store and moves it over this one only after the last record has passed, so
// a failed load leaves the present chains and default as they were. A missing file does replace
// them, with an empty store.
status_t ChainStore::Load(const char* path, BString* error) {
    std::string content;
    status_t status = BPrivate::ReadWholeFile(path, kChainFileLimit, &content);
    if (status == B_ENTRY_NOT_FOUND) {
        *this = ChainStore();
        return B_OK;
    }
    // ReadWholeFile's answer for a file over the limit.
    if (status == B_BAD_DATA)
        return Damaged(error, path, "larger than any chain file");
    if (status != B_OK)
        return Fail(error, "Cannot read the chain file", path, status);
    BMessage archive;
    int32 version = 0;
    int32 defaultID = -1;
    if (archive.Unflatten(content.data(), content.size()) != B_OK ||
        archive.what != kChainFileCode || archive.FindInt32("version", &version) != B_OK ||
        version != kChainFileVersion || archive.FindInt32("default_outbound", &defaultID) != B_OK)
        return Damaged(error, path, "not a chain file of this version");
    ChainStore loaded;
    loaded.m_DefaultOutboundChainID = defaultID;
    BMessage record;
    // Records are read by index until none is found, which keeps the chains in the order in which
    // Save added them.
    for (int32 index = 0; archive.FindMessage("chain", index, &record) == B_OK; index++) {
        // Placeholder values, there only to give Unarchive a chain to fill in.
        Chain chain(0, ChainDirection::Outbound, "");
        BString reason;
        // The ID can be compared only after Unarchive has filled it in. FindChain searches the
        // chains loaded so far, so the second of two equal IDs is the one that fails.
        if (Chain::Unarchive(record, &chain, &reason) != B_OK ||
            loaded.FindChain(chain.ID()) != nullptr) {
            // Unarchive has succeeded for a duplicate and left no reason, so one is supplied here.
            if (reason.IsEmpty())
                reason = "two chains have the same ID";
            return Damaged(error, path, reason.String());
        }
        loaded.m_Chains.push_back(std::move(chain));
    }
    *this = std::move(loaded);
    return B_OK;
}

// Everything is archived before the disk is touched: a chain that can't be archived fails the save
// with the old file still in place.
status_t ChainStore::Save(const char* path, BString* error) const {
    BMessage archive(kChainFileCode);
    archive.AddInt32("version", kChainFileVersion);
    archive.AddInt32("default_outbound", m_DefaultOutboundChainID);
    for (const Chain& chain : m_Chains) {
        BMessage record;
        status_t status = chain.Archive(&record);
        if (status == B_OK)
            status = archive.AddMessage("chain", &record);
        if (status != B_OK)
            return Fail(error, "Cannot write the chain file", path, status);
    }
    BPath folder(path);
    folder.GetParent(&folder);
    // The folder must exist before the file can be put into it.
    status_t status = create_directory(folder.Path(), kFolderMode);
    if (status != B_OK)
        return Fail(error, "Cannot make the folder of the chain file", path, status);
    // Flatten writes into a buffer of fixed size, so the string gets its full length beforehand.
    std::string content(size_t(archive.FlattenedSize()), '\0');
    status = archive.Flatten(content.data(), ssize_t(content.size()));
    if (status == B_OK)
        status = BPrivate::ReplaceWholeFile(path, content, BPrivate::kPrivateFileMode);
    if (status != B_OK)
        return Fail(error, "Cannot write the chain file", path, status);
    return B_OK;
}

// The pointer leads into the vector, so it holds only until chains are added or removed; AddChain
// may move them all. Null when no chain has the ID.
Chain* ChainStore::FindChain(int32 id) {
    auto found = std::find_if(m_Chains.begin(), m_Chains.end(),
                              [id](const Chain& chain) { return chain.ID() == id; });
    return found == m_Chains.end() ? nullptr : &*found;
}

// With IDs 1, 2 and 5 the new chain gets 6. With 1, 2 and INT32_MAX there is no next one, so the
// search starts at 1 and stops at 3.
Chain* ChainStore::AddChain(ChainDirection direction, const char* name) {
    int32 highest = 0;
    for (const Chain& chain : m_Chains)
        highest = std::max(highest, chain.ID());
    // One past the highest, so that an ID is not given again while a higher
    // one lives; after the highest there can be, the lowest free one.
    int32 id = highest < INT32_MAX ? highest + 1 : 1;
    // Ends at once in the usual case, as nothing can have an ID above the highest.
    while (FindChain(id) != nullptr)
        id++;
    m_Chains.emplace_back(id, direction, name);
    // Covers the initial -1 as well as a default whose chain is no longer in the store. A default
    // that still names a chain is kept, and an inbound chain never becomes the default here.
    if (direction == ChainDirection::Outbound && FindChain(m_DefaultOutboundChainID) == nullptr)
        m_DefaultOutboundChainID = id;
    // Valid until the vector next changes, as with FindChain.
    return &m_Chains.back();
}

} // namespace Gullwing::Mail
