// OutboundRun: the loop of one outbound run.
#include "OutboundRun.h"

#include <ChainCallback.h>
#include <DataIO.h>
#include <Entry.h>
#include <Errors.h>
#include <Message.h>
#include <Node.h>
#include <Path.h>
#include <String.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace MailDaemon {

struct OutboundRun::Handed {
    BEntry entry; // unset until the producer names the message's file
    BMessage headers;
    BPath folder;
    BString uid;
};

namespace {

constexpr size_t kReadChunk = 64 * 1024;
// Sent messages wait for the sender's flush in memory; past this many bytes
// the run flushes early.
constexpr size_t kSentBytesLimit = 16 * 1024 * 1024;

status_t ReadWhole(BPositionIO* io, std::string* content) {
    std::vector<char> buffer(kReadChunk);
    for (off_t position = 0;;) {
        const ssize_t count = io->ReadAt(position, buffer.data(), buffer.size());
        if (count < 0)
            return status_t(count);
        if (count == 0)
            return B_OK;
        content->append(buffer.data(), size_t(count));
        position += count;
    }
}

status_t WriteBack(BPositionIO* io, const std::string& content) {
    const off_t start = io->Seek(0, SEEK_SET);
    if (start < 0)
        return status_t(start);
    status_t status = io->WriteExactly(content.data(), content.size());
    return status == B_OK ? io->SetSize(off_t(content.size())) : status;
}

// B_OK when the file handed out still stands at the entry's path. The
// producer's marks are written by that path, so the text goes there too or
// nowhere: a message moved away meanwhile stays waiting and must keep its
// text, or a second run would sign it twice.
status_t StillAtItsPath(BPositionIO* io, const std::string& path) {
    const auto* node = dynamic_cast<const BNode*>(io);
    if (node == nullptr)
        return B_OK; // no file behind it
    struct stat handed;
    struct stat atPath;
    if (fstat(node->Descriptor(), &handed) != 0 || stat(path.c_str(), &atPath) != 0 ||
        handed.st_dev != atPath.st_dev || handed.st_ino != atPath.st_ino)
        return B_ENTRY_NOT_FOUND;
    return B_OK;
}

std::string PathOf(const BEntry& entry) {
    BPath path;
    if (entry.GetPath(&path) != B_OK || path.Path() == nullptr)
        return "(no file)";
    return path.Path();
}

int32 SizeOf(BPositionIO* io) {
    off_t size = 0;
    if (io == nullptr || io->GetSize(&size) != B_OK)
        return 0;
    return int32(std::clamp<off_t>(size, 0, INT32_MAX));
}

// The outcome the callbacks hear for a message that failed with status:
// never the value that means sent.
Gullwing::Mail::MDStatus FailureResult(status_t status) {
    return status == Gullwing::Mail::kMessageSent ? B_ERROR : status;
}

} // namespace

OutboundRun::OutboundRun(Gullwing::Mail::ChainRunner* runner,
                         const std::vector<Gullwing::Mail::Filter*>& filters, MessageSender* sender,
                         Gullwing::Mail::StatusView* status, RunEvents events)
    : m_Runner(runner), m_Filters(filters), m_Sender(sender), m_Status(status),
      m_Events(std::move(events)) {}

OutboundRun::~OutboundRun() = default;

RunResult OutboundRun::Run() {
    RunResult result;
    for (;;) {
        Handed handed;
        // The run keeps each file object itself (the producer deletes only
        // one it is handed back), so a sent message's file can receive its
        // text once the sender has made the message safe.
        BPositionIO* handedFile = nullptr;
        const status_t status = m_Filters.front()->ProcessMailMessage(
            &handedFile, &handed.entry, &handed.headers, &handed.folder, &handed.uid);
        std::unique_ptr<BPositionIO> file(handedFile);
        if (status == Gullwing::Mail::kProducerDone)
            break;
        if (status != B_OK) {
            result.producerFailed = true;
            result.producerReason = std::string("the producer failed: ") + StatusText(status);
            // Whatever it registered for a message it did not hand out.
            if (m_Runner->CountPendingCallbacks() > 0)
                m_Runner->ReportMessageResult(FailureResult(status));
            break;
        }
        result.handedOut++;
        const int32 size = SizeOf(file.get());
        std::string text;
        std::string reason;
        const status_t outcome = Pass(file.get(), handed, &text, &reason);
        if (outcome == B_OK) {
            m_SentBytes += text.size();
            m_Sent.push_back({std::move(file), PathOf(handed.entry), std::move(text),
                              m_Runner->TakeMessageCallbacks()});
            if (m_Sent.size() >= m_Sender->FlushBatch() || m_SentBytes >= kSentBytesLimit)
                FinishSent(&result);
        } else {
            m_Events.messageFailed(PathOf(handed.entry), reason);
            m_Runner->ReportMessageResult(FailureResult(outcome));
        }
        m_Status->MessageDone(size);
    }
    FinishSent(&result);
    return result;
}

status_t OutboundRun::Pass(BPositionIO* file, Handed& handed, std::string* text,
                           std::string* reason) {
    if (file == nullptr) {
        *reason = "the producer handed out no message";
        return B_NO_INIT;
    }
    status_t status = ReadWhole(file, text);
    if (status != B_OK) {
        *reason = std::string("cannot read it: ") + StatusText(status);
        return status;
    }
    status = RunFilters(text, handed, reason);
    if (status != B_OK)
        return status;
    return m_Sender->Send(*text, reason);
}

void OutboundRun::FinishSent(RunResult* result) {
    std::string reason;
    const status_t status = m_Sender->Flush(&reason);
    for (SentMessage& sent : m_Sent) {
        if (status != B_OK) {
            m_Events.messageFailed(sent.path, reason);
            Gullwing::Mail::ChainRunner::Report(std::move(sent.callbacks), FailureResult(status));
            continue;
        }
        result->sent++;
        // Sent: sending it again would duplicate it, so a failure here is
        // only a warning.
        status_t written = StillAtItsPath(sent.file.get(), sent.path);
        if (written == B_OK)
            written = WriteBack(sent.file.get(), sent.text);
        if (written != B_OK)
            m_Events.warning(
                "message '" + sent.path +
                "' was sent, but its file could not be updated: " + StatusText(written));
        Gullwing::Mail::ChainRunner::Report(std::move(sent.callbacks),
                                            Gullwing::Mail::kMessageSent);
    }
    m_Sent.clear();
    m_SentBytes = 0;
}

status_t OutboundRun::RunFilters(std::string* text, Handed& handed, std::string* reason) {
    std::unique_ptr<BPositionIO> working = std::make_unique<BMallocIO>();
    status_t status = working->WriteExactly(text->data(), text->size());
    for (size_t index = 1; status == B_OK && index < m_Filters.size(); index++) {
        working->Seek(0, SEEK_SET);
        BPositionIO* message = working.release();
        status = m_Filters[index]->ProcessMailMessage(&message, &handed.entry, &handed.headers,
                                                      &handed.folder, &handed.uid);
        working.reset(message);
        const std::string filter = "filter " + std::to_string(index);
        if (status != B_OK) {
            *reason = filter + " failed: " + StatusText(status);
            return status;
        }
        if (working == nullptr) {
            *reason = filter + " left no message";
            return B_NO_INIT;
        }
    }
    text->clear();
    if (status == B_OK)
        status = ReadWhole(working.get(), text);
    if (status != B_OK)
        *reason = std::string("cannot copy it: ") + StatusText(status);
    return status;
}

} // namespace MailDaemon
