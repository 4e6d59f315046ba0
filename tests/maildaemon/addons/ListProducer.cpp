// A test producer: hands out the files named by its "files" string (paths
// one a line) one by one, opened for reading and writing, and does what a disk producer does
// with the entry it is handed back: removes the file it names. Every
// callback appends "PATH RESULT" to the file named by "record". It
// announces the run unless "quiet" is set, and fails with B_ERROR instead of
// handing out the file whose index is "fail_at".
#include <ChainCallback.h>
#include <ChainRunner.h>
#include <Entry.h>
#include <File.h>
#include <MailAddOn.h>
#include <MailChain.h>
#include <MailFilter.h>
#include <Message.h>
#include <StatusView.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class RecordingCallback : public Gullwing::Mail::ChainCallback {
public:
    RecordingCallback(std::string record, std::string path)
        : m_Record(std::move(record)), m_Path(std::move(path)) {}
    void Callback(Gullwing::Mail::MDStatus result) override {
        std::ofstream(m_Record, std::ios::app) << m_Path << " " << result << "\n";
    }

private:
    std::string m_Record;
    std::string m_Path;
};

class ListProducer : public Gullwing::Mail::Filter {
public:
    ListProducer(BMessage* settings, Gullwing::Mail::StatusView* status)
        : Filter(settings), m_Settings(settings) {
        void* runner = nullptr;
        settings->FindPointer(Gullwing::Mail::kChainRunnerField, &runner);
        m_Runner = static_cast<Gullwing::Mail::ChainRunner*>(runner);
        std::istringstream files(settings->GetString("files", ""));
        int32 total = 0;
        for (std::string path; std::getline(files, path);) {
            off_t size = 0;
            BEntry(path.c_str()).GetSize(&size);
            total += int32(size);
            m_Files.push_back(path);
        }
        if (!settings->HasString("quiet")) {
            status->SetMaximum(total);
            status->SetTotalItems(int32(m_Files.size()));
        }
    }

    status_t InitCheck(BString* outMessage) override {
        if (m_Runner != nullptr && m_Runner->Chain() != nullptr)
            return B_OK;
        if (outMessage != nullptr)
            *outMessage += "no chain runner";
        return B_NO_INIT;
    }

    status_t ProcessMailMessage(BPositionIO** io, BEntry* entry, BMessage*, BPath*,
                                BString*) override {
        if (m_Next == m_Files.size())
            return Gullwing::Mail::kProducerDone;
        if (int32(m_Next) == m_Settings->GetInt32("fail_at", -1))
            return B_ERROR;
        entry->Remove();
        const char* path = m_Files[m_Next++].c_str();
        delete *io;
        *io = new BFile(path, B_READ_WRITE);
        entry->SetTo(path);
        m_Runner->RegisterMessageCallback(
            new RecordingCallback(m_Settings->GetString("record", "/dev/null"), path));
        return B_OK;
    }

private:
    BMessage* m_Settings;
    Gullwing::Mail::ChainRunner* m_Runner = nullptr;
    std::vector<std::string> m_Files;
    size_t m_Next = 0;
};

} // namespace

MAIL_ADD_ON_EXPORT Gullwing::Mail::Filter*
instantiate_mailfilter(BMessage* settings, Gullwing::Mail::StatusView* status) {
    return new ListProducer(settings, status);
}

MAIL_ADD_ON_EXPORT BView* instantiate_config_panel(BMessage*, BMessage*) {
    return nullptr;
}
