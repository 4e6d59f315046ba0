#include "CommanderLooper.h"

#include "Globals.h"

#include <Entry.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>

namespace {

constexpr uint32 kArgumentsCode = FourCC('C', 'A', 'r', 'g');
constexpr uint32 kReferencesCode = FourCC('C', 'R', 'e', 'f');
constexpr int32 kPortCapacity = 100;

} // namespace

CommanderLooper::CommanderLooper() : BLooper("CommanderLooper", B_NORMAL_PRIORITY, kPortCapacity) {}

CommanderLooper::~CommanderLooper() {
    g_CommanderLooperPntr = nullptr;
    delete g_CommanderMessenger;
    g_CommanderMessenger = nullptr;
}

void CommanderLooper::CommandArguments(int argc, char** argv) {
    BMessage arguments(kArgumentsCode);
    for (int i = 0; i < argc; i++)
        arguments.AddString("arg", argv[i]);
    PostMessage(&arguments);
}

void CommanderLooper::CommandReferences(BMessage* message, bool bulkMode, bool bulkSpam) {
    BMessage references(kReferencesCode);
    entry_ref ref;
    for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
        references.AddRef("refs", &ref);
    references.AddBool("BulkMode", bulkMode);
    references.AddBool("BulkSpam", bulkSpam);
    PostMessage(&references);
}

bool CommanderLooper::IsBusy() {
    return m_IsBusy || IsLocked() || !MessageQueue()->IsEmpty();
}

void CommanderLooper::MessageReceived(BMessage* message) {
    m_IsBusy = true;
    BLooper::MessageReceived(message);
    m_IsBusy = false;
}
