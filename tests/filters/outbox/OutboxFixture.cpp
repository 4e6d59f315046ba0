// The fixture of the Outbox add-on's tests.
#include "OutboxFixture.h"

#include <ChainStore.h>
#include <Entry.h>
#include <File.h>
#include <Node.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

// The static handle makes dlopen run once, whether or not it succeeds, and it is not closed here,
// so the pointers looked up stay valid. If loading failed, every call adds a test failure and
// returns null. An unknown name gives null without a failure of its own.
void* AddOnSymbol(const char* name) {
    static void* handle = dlopen(OUTBOX_ADDON_PATH, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        ADD_FAILURE() << "cannot load " << OUTBOX_ADDON_PATH << ": " << dlerror();
        return nullptr;
    }
    return dlsym(handle, name);
}

// The assertion leaves only this function: a failed write fails the test, but the caller carries
// on.
void WriteInt32(const std::string& path, const char* name, int32 value) {
    BNode node(path.c_str());
    ASSERT_EQ(node.WriteAttr(name, B_INT32_TYPE, 0, &value, sizeof(value)), ssize_t(sizeof(value)));
}

} // namespace

// m_Folder is built from m_Home, which must therefore stay declared before it. Both chains get the
// same folder, so only their IDs tell them apart.
OutboxFixture::OutboxFixture()
    : m_Folder(m_Home.Path("mail/out")),
      m_OwnChain(kOwnChain, Gullwing::Mail::ChainDirection::Outbound, "own"),
      m_OtherChain(kOtherChain, Gullwing::Mail::ChainDirection::Outbound, "other") {
    // mkdir makes one level at a time, so the parent comes first.
    mkdir(m_Home.Path("mail").c_str(), 0700);
    mkdir(m_Folder.c_str(), 0700);
    m_OwnChain.MetaData()->AddString("path", m_Folder.c_str());
    m_OtherChain.MetaData()->AddString("path", m_Folder.c_str());
}

void OutboxFixture::SetUpTestSuite() {
    ASSERT_NE(FilterEntryPoint(), nullptr);
    ASSERT_NE(PanelEntryPoint(), nullptr);
}

Gullwing::Mail::InstantiateFilterFunction OutboxFixture::FilterEntryPoint() {
    return reinterpret_cast<Gullwing::Mail::InstantiateFilterFunction>(
        AddOnSymbol(Gullwing::Mail::kInstantiateFilterName));
}

Gullwing::Mail::InstantiatePanelFunction OutboxFixture::PanelEntryPoint() {
    return reinterpret_cast<Gullwing::Mail::InstantiatePanelFunction>(
        AddOnSymbol(Gullwing::Mail::kInstantiatePanelName));
}

void OutboxFixture::WriteChainFile(int32 defaultID) {
    Gullwing::Mail::ChainStore store;
    store.Chains().push_back(m_OwnChain);
    store.Chains().push_back(m_OtherChain);
    store.SetDefaultOutboundChainID(defaultID);
    BString path, error;
    ASSERT_EQ(Gullwing::Mail::ChainStore::DefaultPath(&path), B_OK);
    ASSERT_EQ(store.Save(path.String(), &error), B_OK) << error.String();
}

// The content is written first because an attribute needs an existing file to sit on.
std::string OutboxFixture::AddMessage(const std::string& name, const std::string& content,
                                      std::optional<int32> flags, std::optional<int32> chain) {
    const std::string path = m_Folder + "/" + name;
    testing_support::WriteWholeFile(path, content);
    if (flags)
        WriteInt32(path, "MAIL:flags", *flags);
    if (chain)
        WriteInt32(path, "MAIL:chain", *chain);
    return path;
}

// Any ID but kOwnChain selects the other chain. The settings hold a bare pointer to the runner,
// which m_Runner owns, and each call replaces that runner, so only the producer made last should
// be used.
std::unique_ptr<Gullwing::Mail::Filter> OutboxFixture::MakeProducer(int32 chainID) {
    m_Runner = std::make_unique<Gullwing::Mail::ChainRunner>(chainID == kOwnChain ? &m_OwnChain
                                                                                  : &m_OtherChain);
    // AddPointer would append a second value behind the old one, which points to the runner just
    // destroyed.
    m_Settings.MakeEmpty();
    m_Settings.AddPointer(Gullwing::Mail::kChainRunnerField, m_Runner.get());
    auto instantiate = FilterEntryPoint();
    if (instantiate == nullptr)
        return nullptr;
    return std::unique_ptr<Gullwing::Mail::Filter>(instantiate(&m_Settings, &m_StatusView));
}

HandedOut OutboxFixture::HandOut(Gullwing::Mail::Filter& producer) {
    BEntry entry;
    // The producer deletes the object it is handed, as the chain expects.
    BPositionIO* message = m_Message.release();
    m_Headers.MakeEmpty();
    HandedOut out;
    out.status = producer.ProcessMailMessage(&message, &entry, &m_Headers, nullptr, nullptr);
    // Takes ownership of the new object, or takes back the old one if the producer was done and
    // left the pointer alone.
    m_Message.reset(message);
    entry_ref ref;
    if (entry.GetRef(&ref) == B_OK)
        out.path = ref.Path();
    if (auto* file = dynamic_cast<BFile*>(message)) {
        out.readable = file->IsReadable();
        out.writable = file->IsWritable();
        char buffer[4096];
        ssize_t length;
        // Both the end of the file (0) and an error (negative) stop the loop, so a file that could
        // not be opened gives empty content.
        while ((length = file->Read(buffer, sizeof(buffer))) > 0)
            out.content.append(buffer, size_t(length));
    }
    return out;
}

std::vector<std::string> OutboxFixture::HandOutAll(Gullwing::Mail::Filter& producer, int32 result) {
    std::vector<std::string> names;
    // The limit keeps a producer that never finishes from hanging the test.
    for (int guard = 0; guard < 100; guard++) {
        HandedOut out = HandOut(producer);
        // Any status other than B_OK ends the run, and one that is not kProducerDone also fails
        // the test.
        if (out.status != B_OK) {
            EXPECT_EQ(out.status, Gullwing::Mail::kProducerDone);
            break;
        }
        names.push_back(entry_ref(out.path.c_str()).Name());
        m_Runner->ReportMessageResult(result);
    }
    return names;
}

// Lists folders, links and hidden names too, unsorted, as readdir gives them. A folder that cannot
// be opened gives an empty list.
std::vector<std::string> OutboxFixture::FolderOrder() const {
    std::vector<std::string> names;
    DIR* folder = opendir(m_Folder.c_str());
    if (folder == nullptr)
        return names;
    while (const dirent* item = readdir(folder)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(folder);
    return names;
}
