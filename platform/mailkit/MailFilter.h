// Filter: one stage of a mail daemon chain, loaded from an add-on. The
// daemon makes each filter through the add-on's instantiate_mailfilter (see
// MailAddOn.h), asks InitCheck whether it is ready, and then hands it one
// message after the other. The first filter of an outbound chain is its
// producer: it hands out the messages and returns kProducerDone when it has
// none left. The settings message belongs to the daemon and outlives the
// filter.
#pragma once

#include <SupportDefs.h>

class BEntry;
class BMessage;
class BPath;
class BPositionIO;
class BString;

namespace Gullwing::Mail {

// What ProcessMailMessage of a producer returns when it has no message left.
constexpr status_t kProducerDone = 4;

class Filter {
public:
    explicit Filter(BMessage* settings);
    virtual ~Filter();
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // B_OK when the filter is ready; otherwise the reason is appended to
    // outMessage (when it is not null) and returned as a status.
    virtual status_t InitCheck(BString* outMessage = nullptr);
    // Handles the message in *io_message: B_OK passes it on down the chain.
    // A filter may replace *io_message (deleting the old object); the chain
    // owns whatever it points to.
    virtual status_t ProcessMailMessage(BPositionIO** io_message, BEntry* io_entry,
                                        BMessage* io_headers, BPath* io_folder,
                                        BString* io_uid) = 0;

private:
    // Room for later slots without changing the layout of the table.
    virtual void _ReservedFilter1();
    virtual void _ReservedFilter2();
    virtual void _ReservedFilter3();
    virtual void _ReservedFilter4();
};

} // namespace Gullwing::Mail
