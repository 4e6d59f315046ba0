// A test filter that is never ready: InitCheck fails with "not ready: " and
// its "why" setting.
#include <MailAddOn.h>
#include <MailFilter.h>
#include <Message.h>
#include <String.h>

namespace {

// InitCheck reports B_NO_INIT whatever the settings hold, and ProcessMailMessage returns B_ERROR
// without touching the message, should it be called anyway.
class NotReadyFilter : public Gullwing::Mail::Filter {
public:
    explicit NotReadyFilter(BMessage* settings) : Filter(settings), m_Settings(settings) {}

    status_t InitCheck(BString* outMessage) override {
        // The caller may pass null when it wants only the status; otherwise the reason is
        // appended, keeping text already there.
        if (outMessage != nullptr) {
            *outMessage += "not ready: ";
            *outMessage += m_Settings->GetString("why", "");
        }
        return B_NO_INIT;
    }
    status_t ProcessMailMessage(BPositionIO**, BEntry*, BMessage*, BPath*, BString*) override {
        return B_ERROR;
    }

private:
    // Not deleted here, so it must stay valid until the last InitCheck call.
    BMessage* m_Settings;
};

} // namespace

MAIL_ADD_ON_EXPORT Gullwing::Mail::Filter* instantiate_mailfilter(BMessage* settings,
                                                                  Gullwing::Mail::StatusView*) {
    return new NotReadyFilter(settings);
}

MAIL_ADD_ON_EXPORT BView* instantiate_config_panel(BMessage*, BMessage*) {
    return nullptr;
}
