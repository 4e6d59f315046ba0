// Chain: one chain of the mail daemon as its settings keep it: an ID, a
// name, a direction, the meta data that its filters share (the outbound
// producer's source folder is the string "path"), the filters in order (each
// an add-on path with its own settings message) and, for an outbound chain,
// how the last step sends a message. Archive and Unarchive give the chain's
// record in the daemon's settings file (ChainStore); Unarchive checks every
// field, so a damaged record is refused, never half read.
#pragma once

#include <Message.h>
#include <String.h>

#include <vector>

namespace Gullwing::Mail {

enum class ChainDirection { Inbound, Outbound };

// The last step of an outbound chain: the system's "sendmail -t -i"
// interface, or a folder that receives each message as a file.
enum class SenderKind { Sendmail, Folder };

struct ChainFilter {
    BString addOnPath;
    BMessage settings;
};

struct ChainSender {
    SenderKind kind = SenderKind::Sendmail;
    // The sendmail program (empty: kDefaultSendmail), or the folder.
    BString target;
    // How long one sendmail may take before it is stopped and the message
    // counts as failed.
    int32 timeoutSeconds = 120;
};

constexpr const char* kDefaultSendmail = "/usr/sbin/sendmail";

class Chain {
public:
    Chain(int32 id, ChainDirection direction, const char* name);

    int32 ID() const { return m_ID; }
    ChainDirection Direction() const { return m_Direction; }
    const char* Name() const { return m_Name.String(); }
    void SetName(const char* name) { m_Name.SetTo(name); }

    BMessage* MetaData() { return &m_MetaData; }
    const BMessage* MetaData() const { return &m_MetaData; }

    std::vector<ChainFilter>& Filters() { return m_Filters; }
    const std::vector<ChainFilter>& Filters() const { return m_Filters; }

    ChainSender& Sender() { return m_Sender; }
    const ChainSender& Sender() const { return m_Sender; }

    status_t Archive(BMessage* into) const;
    // B_BAD_DATA (with the reason in error) for a record with a missing or
    // mistyped field.
    static status_t Unarchive(const BMessage& archive, Chain* chain, BString* error);

private:
    int32 m_ID;
    ChainDirection m_Direction;
    BString m_Name;
    BMessage m_MetaData;
    std::vector<ChainFilter> m_Filters;
    ChainSender m_Sender;
};

} // namespace Gullwing::Mail
