// FortuneFilter: the filter of an outbound chain that appends a signature
// block to every message: CR LF, "--" CR LF, the "tag_line" setting and the
// output of the fortune program run on the "fortune_file" setting, every LF
// of the last two made CR LF. The optional "fortune_program" setting names
// the program to run instead of the system's fortune. The message always
// goes on down the chain.
#pragma once

#include <MailFilter.h>

class FortuneFilter : public Gullwing::Mail::Filter {
public:
    explicit FortuneFilter(BMessage* settings);
    ~FortuneFilter() override;

    // Always B_OK: neither the program nor the file is checked in advance.
    status_t InitCheck(BString* outMessage) override;
    // Appends the block after the last byte of *io_message; only io_message
    // is used. Always B_OK.
    status_t ProcessMailMessage(BPositionIO** io_message, BEntry* io_entry, BMessage* io_headers,
                                BPath* io_folder, BString* io_uid) override;

private:
    BMessage* m_Settings; // the daemon's, not a copy; it outlives the filter
};
