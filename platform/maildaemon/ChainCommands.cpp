// ChainCommands: listing and editing the chains.
#include "ChainCommands.h"

#include "AbsolutePath.h"
#include "AddOnSearch.h"
#include "ChainFile.h"
#include "Diagnostics.h"

#include <Errors.h>
#include <TypeConstants.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace MailDaemon {

namespace {

using Gullwing::Mail::Chain;
using Gullwing::Mail::ChainDirection;
using Gullwing::Mail::ChainFilter;
using Gullwing::Mail::SenderKind;

// Loads the file, finds the chain named by arguments[0], applies edit and,
// when it succeeds, saves the file.
int EditChain(const Arguments& arguments, const std::function<int(ChainFile&, Chain*)>& edit) {
    ChainFile file;
    int status = file.Load();
    Chain* chain = nullptr;
    if (status == kExitSuccess)
        status = file.FindChain(arguments[0], &chain);
    // Each step runs only if the one before it succeeded. A failing edit therefore never reaches
    // Save, and whatever it changed in memory is dropped with the local ChainFile.
    if (status == kExitSuccess)
        status = edit(file, chain);
    return status == kExitSuccess ? file.Save() : status;
}

// As EditChain, for the filter at the index arguments[1].
int EditFilter(const Arguments& arguments, const std::function<int(ChainFilter*)>& edit) {
    return EditChain(arguments, [&](ChainFile&, Chain* chain) {
        ChainFilter* filter = nullptr;
        // The pointer found leads into the chain's vector of filters, so edit may change the
        // filter but must not add or remove any while using it.
        const int status = ChainFile::FindFilter(chain, arguments[1], &filter);
        return status == kExitSuccess ? edit(filter) : status;
    });
}

void SetString(BMessage* message, const std::string& key, const std::string& value) {
    // AddString appends to the values already under a name. Without the removal, setting a key
    // twice would leave two values, and a lookup would still find the old one first.
    message->RemoveName(key.c_str());
    message->AddString(key.c_str(), value.c_str());
}

// A stored string on one line of the listing: a backslash and the control
// characters (a tag line's two LFs) written as C escapes.
std::string Shown(const char* value) {
    std::string shown;
    for (const char* c = value; *c != '\0'; c++) {
        switch (*c) {
        // The backslash is doubled so that a stored backslash followed by the letter n, shown as
        // \\n, can be told from a real LF, shown as \n.
        case '\\':
            shown += "\\\\";
            break;
        case '\n':
            shown += "\\n";
            break;
        case '\r':
            shown += "\\r";
            break;
        case '\t':
            shown += "\\t";
            break;
        default:
            // The cast matters where char is signed: a byte of a UTF-8 sequence such as 0xc3 would
            // be negative, pass as less than 0x20 and be escaped. With it, bytes from 0x80 up are
            // printed as they are.
            if (uint8(*c) < 0x20 || *c == 0x7f) {
                // An escape takes five bytes with its closing zero: the byte 0x1b becomes \x1b.
                char escape[8];
                snprintf(escape, sizeof escape, "\\x%02x", unsigned(uint8(*c)));
                shown += escape;
            } else {
                shown += *c;
            }
        }
    }
    return shown;
}

// One line for each string of message: "INDENT KEY: VALUE".
void PrintStrings(const BMessage& message, const char* indent) {
    char* name = nullptr;
    type_code type = 0;
    int32 count = 0;
    // GetInfo is asked for string fields only, so settings of other types do not appear in the
    // listing. The loop ends at the first index it has no field for.
    for (int32 index = 0; message.GetInfo(B_STRING_TYPE, index, &name, &type, &count) == B_OK;
         index++) {
        const char* value = nullptr;
        // A name can hold several strings; each gets a line of its own with the name repeated.
        for (int32 item = 0; item < count; item++)
            if (message.FindString(name, item, &value) == B_OK)
                printf("%s%s: %s\n", indent, name, Shown(value).c_str());
    }
}

void PrintChain(const Chain& chain, bool isDefault) {
    const bool outbound = chain.Direction() == ChainDirection::Outbound;
    printf("Chain %d: %s, %s%s\n", int(chain.ID()), chain.Name(), outbound ? "outbound" : "inbound",
           isDefault ? " (default outbound)" : "");
    printf("  meta data:\n");
    PrintStrings(*chain.MetaData(), "    ");
    const Gullwing::Mail::ChainSender& sender = chain.Sender();
    // An empty sendmail target stands for the default program, so the listing shows that program's
    // path instead of a blank.
    if (sender.kind == SenderKind::Folder)
        printf("  sender: folder %s\n", sender.target.String());
    else
        printf("  sender: sendmail %s, time-out %d seconds\n",
               sender.target.IsEmpty() ? Gullwing::Mail::kDefaultSendmail : sender.target.String(),
               int(sender.timeoutSeconds));
    // The index printed here is the one that the filter commands take as their INDEX argument.
    for (size_t index = 0; index < chain.Filters().size(); index++) {
        const ChainFilter& filter = chain.Filters()[index];
        printf("  filter %zu: %s\n", index, filter.addOnPath.String());
        PrintStrings(filter.settings, "    ");
    }
}

// A program with a slash is stored as an absolute path; one without is
// looked for in $PATH when it runs.
std::string StoredProgram(const std::string& program) {
    // "sendmail" stays as it is, while "./sendmail" is made absolute, so that it does not depend
    // on the folder a later command is started in.
    return program.find('/') == std::string::npos ? program : AbsolutePath(program);
}

} // namespace

int ListChains(const Arguments&) {
    ChainFile file;
    const int status = file.Load();
    if (status != kExitSuccess)
        return status;
    const int32 defaultID = file.Store().DefaultOutboundChainID();
    for (const Chain& chain : file.Store().Chains())
        PrintChain(chain, chain.ID() == defaultID);
    return kExitSuccess;
}

int NewChain(const Arguments& arguments) {
    Arguments names;
    bool inbound = false;
    // The option is taken out wherever it stands, so "--inbound NAME" and "NAME --inbound" mean
    // the same.
    for (const std::string& word : arguments) {
        if (word == "--inbound")
            inbound = true;
        else
            names.push_back(word);
    }
    // The command table lets one or two words through, so this check must still refuse "--inbound"
    // alone, two names, and an empty name.
    if (names.size() != 1 || names[0].empty())
        return UsageError("new-chain takes one name (and --inbound)");
    ChainFile file;
    int status = file.Load();
    if (status != kExitSuccess)
        return status;
    const Chain* chain = file.Store().AddChain(
        inbound ? ChainDirection::Inbound : ChainDirection::Outbound, names[0].c_str());
    const int32 id = chain->ID();
    status = file.Save();
    // The ID is printed only after the file was saved, so a caller that reads it from standard
    // output can rely on the chain being stored.
    if (status == kExitSuccess)
        printf("%d\n", int(id));
    return status;
}

int RemoveChain(const Arguments& arguments) {
    return EditChain(arguments, [](ChainFile& file, Chain* chain) {
        Gullwing::Mail::ChainStore& store = file.Store();
        // This must come before the erase, while chain still points at the chain to be removed.
        // The default is cleared rather than left naming a chain that is gone, and no other chain
        // is chosen in its place.
        if (store.DefaultOutboundChainID() == chain->ID())
            store.SetDefaultOutboundChainID(-1);
        std::vector<Chain>& chains = store.Chains();
        // FindChain gave a pointer into this vector, so its distance from the start is the index
        // to erase: 2 for the third chain.
        chains.erase(chains.begin() + (chain - chains.data()));
        return kExitSuccess;
    });
}

int SetDefault(const Arguments& arguments) {
    return EditChain(arguments, [](ChainFile& file, Chain* chain) {
        // An inbound chain is refused before the store is touched, and the failing status keeps
        // EditChain from saving.
        if (chain->Direction() != ChainDirection::Outbound) {
            ReportError("chain " + std::to_string(chain->ID()) + " is not an outbound chain");
            return int(kExitNotCarriedOut);
        }
        file.Store().SetDefaultOutboundChainID(chain->ID());
        return int(kExitSuccess);
    });
}

int SetMeta(const Arguments& arguments) {
    return EditChain(arguments, [&](ChainFile&, Chain* chain) {
        SetString(chain->MetaData(), arguments[1], arguments[2]);
        return kExitSuccess;
    });
}

int AddFilter(const Arguments& arguments) {
    std::string path;
    std::string error;
    size_t index = 0;
    const int status = EditChain(arguments, [&](ChainFile&, Chain* chain) {
        // The search runs inside the edit, so a bad chain ID is reported first, and an add-on that
        // is not found leaves the file unsaved.
        if (AddOnSearch::FromEnvironment().Resolve(arguments[1], &path, &error) != B_OK) {
            ReportError(error);
            return int(kExitNotCarriedOut);
        }
        // The size before the append is the index of the new filter: 2 when the chain already has
        // two.
        index = chain->Filters().size();
        // The resolved absolute path is stored, not the word given, so later runs do not repeat
        // the search. The settings start out empty.
        chain->Filters().push_back({BString(path), BMessage()});
        return int(kExitSuccess);
    });
    if (status == kExitSuccess)
        printf("%zu\n", index);
    return status;
}

int RemoveFilter(const Arguments& arguments) {
    return EditChain(arguments, [&](ChainFile&, Chain* chain) {
        ChainFilter* filter = nullptr;
        const int status = ChainFile::FindFilter(chain, arguments[1], &filter);
        // The filters after the erased one move down by one, so indexes from an earlier listing no
        // longer fit: after removing 1, the old 2 is 1.
        if (status == kExitSuccess)
            chain->Filters().erase(chain->Filters().begin() + (filter - chain->Filters().data()));
        return status;
    });
}

int SetFilter(const Arguments& arguments) {
    return EditFilter(arguments, [&](ChainFilter* filter) {
        SetString(&filter->settings, arguments[2], arguments[3]);
        return kExitSuccess;
    });
}

int UnsetFilter(const Arguments& arguments) {
    return EditFilter(arguments, [&](ChainFilter* filter) {
        // The result is not looked at, so unsetting a key that the filter does not have still
        // succeeds and saves the file.
        filter->settings.RemoveName(arguments[2].c_str());
        return kExitSuccess;
    });
}

int SetSender(const Arguments& arguments) {
    const std::string& kind = arguments[1];
    // The command table allows two or three words, so this check is what guarantees that
    // arguments[2] exists when the folder branch reads it. Both checks run before the chain file
    // is loaded.
    if (kind == "folder" && arguments.size() != 3)
        return UsageError("set-sender CHAIN folder takes a FOLDER");
    if (kind != "folder" && kind != "sendmail")
        return UsageError("unknown sender '" + kind + "' (sendmail or folder)");
    return EditChain(arguments, [&](ChainFile&, Chain* chain) {
        Gullwing::Mail::ChainSender& sender = chain->Sender();
        if (kind == "folder") {
            sender.kind = SenderKind::Folder;
            sender.target.SetTo(AbsolutePath(arguments[2]).c_str());
        } else {
            sender.kind = SenderKind::Sendmail;
            // Leaving out PROGRAM stores an empty target, which resets the chain to the default
            // program. The time-out is kept in either branch.
            sender.target.SetTo(arguments.size() == 3 ? StoredProgram(arguments[2]).c_str() : "");
        }
        return kExitSuccess;
    });
}

int SetTimeout(const Arguments& arguments) {
    int32 seconds = 0;
    // The minimum of 1 refuses "0", and "2m" is refused as not wholly a number, both before the
    // file is read.
    if (!ParseNumber(arguments[1], 1, &seconds))
        return UsageError("'" + arguments[1] + "' is not a number of seconds (1 or more)");
    return EditChain(arguments, [&](ChainFile&, Chain* chain) {
        // The value is stored whatever kind the sender is, though the listing shows it only for
        // sendmail.
        chain->Sender().timeoutSeconds = seconds;
        return kExitSuccess;
    });
}

} // namespace MailDaemon
