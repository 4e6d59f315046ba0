// A test filter: appends its "text" setting to the message, but fails with
// B_ERROR for a message that holds its "fail" setting; with "replace" set
// it hands on a new stream holding the message and the text instead of
// writing to the old one. Its panel edits "text" and, on archiving, also
// leaves the text as "appended" in the chain's meta data.
#include <DataIO.h>
#include <MailAddOn.h>
#include <MailFilter.h>
#include <Message.h>
#include <TextControl.h>
#include <View.h>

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

class AppendPanel : public BView {
public:
    AppendPanel(BMessage* settings, BMessage* metaData)
        : BView(BRect(0, 0, 300, 30), "append_panel", B_FOLLOW_ALL, B_WILL_DRAW),
          m_MetaData(metaData),
          m_Text(new BTextControl(BRect(5, 4, 295, 26), "text",
                                  "Text:", settings->GetString("text", ""), nullptr)) {
        AddChild(m_Text);
    }

    status_t Archive(BMessage* into, bool) const override {
        into->RemoveName("text");
        into->AddString("text", m_Text->Text());
        m_MetaData->RemoveName("appended");
        return m_MetaData->AddString("appended", m_Text->Text());
    }

private:
    BMessage* m_MetaData;
    BTextControl* m_Text;
};

} // namespace

MAIL_ADD_ON_EXPORT Gullwing::Mail::Filter* instantiate_mailfilter(BMessage* settings,
                                                                  Gullwing::Mail::StatusView*) {
    return new AppendFilter(settings);
}

MAIL_ADD_ON_EXPORT BView* instantiate_config_panel(BMessage* settings, BMessage* metaData) {
    return new AppendPanel(settings, metaData);
}
