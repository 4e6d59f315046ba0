// A test filter: appends its "text" setting to the message, but fails with
// B_ERROR for a message that holds its "fail" setting; with "replace" set
// it hands on a new stream holding the message and the text instead of
// writing to the old one.
#include <DataIO.h>
#include <MailAddOn.h>
#include <MailFilter.h>
#include <Message.h>

#include <cstring>
#include <string>

namespace {

class AppendFilter : public Gullwing::Mail::Filter {
public:
    explicit AppendFilter(BMessage* settings) : Filter(settings), m_Settings(settings) {}

    status_t ProcessMailMessage(BPositionIO** io, BEntry*, BMessage*, BPath*, BString*) override {
        std::string message;
        char buffer[4096];
        ssize_t count = 0;
        for (off_t at = 0; (count = (*io)->ReadAt(at, buffer, sizeof buffer)) > 0; at += count)
            message.append(buffer, size_t(count));
        const char* fail = m_Settings->GetString("fail", nullptr);
        if (fail != nullptr && message.find(fail) != std::string::npos)
            return B_ERROR;
        const char* text = m_Settings->GetString("text", "");
        if (m_Settings->HasString("replace")) {
            auto* copy = new BMallocIO();
            copy->WriteExactly(message.data(), message.size());
            delete *io;
            *io = copy;
        }
        (*io)->Seek(0, SEEK_END);
        return (*io)->WriteExactly(text, strlen(text));
    }

private:
    BMessage* m_Settings;
};

} // namespace

MAIL_ADD_ON_EXPORT Gullwing::Mail::Filter* instantiate_mailfilter(BMessage* settings,
                                                                  Gullwing::Mail::StatusView*) {
    return new AppendFilter(settings);
}

MAIL_ADD_ON_EXPORT BView* instantiate_config_panel(BMessage*, BMessage*) {
    return nullptr;
}
