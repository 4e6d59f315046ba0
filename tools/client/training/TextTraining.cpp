// Training a message's text through a spool file and the memory.
#include "TextTraining.h"

#include "MessageCommands.h"
#include "MessageFilter.h"
#include "MessageSpool.h"
#include "Sha256.h"

#include <DatabaseFile.h>
#include <Errors.h>
#include <Node.h>
#include <Training.h>
#include <TypeConstants.h>

#include <cstring>

namespace client {

namespace {

using Result = MessageOutcome::Result;

// The classification attribute as training writes it: the class text and
// its NUL.
status_t MarkClassified(const std::string& path, bool spam) {
    BNode node(path.c_str());
    if (node.InitCheck() != B_OK)
        return node.InitCheck();
    const char* text = spam ? g_ClassifiedSpam : g_ClassifiedGenuine;
    const ssize_t written =
        node.WriteAttr(g_AttributeNameClassification, B_STRING_TYPE, 0, text, strlen(text) + 1);
    // A negative count is itself the error code.
    return written < 0 ? status_t(written) : B_OK;
}

} // namespace

// An empty result means success. The settings come first because the memory is loaded for the
// database that they name.
std::optional<MessageOutcome> TextTraining::Start() {
    TrainingSettings settings;
    MessageOutcome failure;
    if (!AskTrainingSettings(m_Options, &settings, &failure))
        return failure;
    m_CountingAgain = settings.ignorePreviousClassification;
    std::string path;
    status_t status = TrainingMemory::DefaultPath(&path);
    if (status != B_OK)
        return MessageOutcome::Failure("cannot make the folder of the training memory " + path,
                                       status);
    m_Memory.emplace(path);
    status = m_Memory->Load(settings.databaseFile);
    if (status != B_OK)
        return MessageOutcome::Failure("cannot read the training memory " + path, status);
    return std::nullopt;
}

MessageOutcome TextTraining::Train(std::string_view text, bool spam) {
    if (!m_Started) {
        // The outcome is kept either way, so the server is asked and the memory read once per
        // object.
        m_StartFailure = Start();
        m_Started = true;
    }
    if (m_StartFailure)
        return *m_StartFailure;
    return TrainRemembered(UnmarkedMessage(text, m_Options.filter), spam);
}

MessageOutcome TextTraining::TrainRemembered(std::string_view text, bool spam) {
    // The digest is taken of the unmarked text that Train passes in, so the filter's own fields do
    // not change a message's identity.
    const std::string digest = Sha256::HexDigest(text);
    const std::optional<bool> previous = m_Memory->Find(digest);
    MessageSpool spool;
    status_t status = spool.Write(text);
    if (status != B_OK)
        return MessageOutcome::Failure("cannot spool the message", status);
    // A message without an earlier class is spooled unmarked, and the server sees it as new.
    if (previous && (status = MarkClassified(spool.Path(), *previous)) != B_OK)
        return MessageOutcome::Failure("cannot mark the spooled message with its earlier class",
                                       status);
    MessageOutcome outcome = TrainFile(m_Options, spool.Path(), spam);
    if (outcome.result == Result::Skipped)
        outcome.detail = std::string("already trained as ") + ClassWord(spam);
    // Skipped and failed messages leave the memory untouched.
    if (outcome.result != Result::Trained)
        return outcome;
    // When the server ignores earlier classes it moves no counts, so nothing is said of a move.
    if (previous && *previous != spam && !m_CountingAgain)
        outcome.detail = std::string("moved from ") + ClassWord(*previous);
    // Recorded only after the server has trained it; the other order could leave a record of
    // training that never happened.
    status = m_Memory->Remember(digest, spam);
    if (status != B_OK)
        return MessageOutcome::Failure("trained, but the training memory cannot keep it", status);
    return outcome;
}

// Reads the memory anew on each call. For a run of messages, keep one TextTraining, and keep the
// options alive as long, since it holds a reference to them.
MessageOutcome TrainMessageText(const Options& options, std::string_view text, bool spam) {
    return TextTraining(options).Train(text, spam);
}

} // namespace client
