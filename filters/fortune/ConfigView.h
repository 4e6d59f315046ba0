// ConfigView: the settings panel of the fortune filter. Two rows, found by
// name: "fortune_file", the fortunes file's path (a FileConfigView), and
// "tag_line", the tag (a text control). The panel stores the tag with "\n\n"
// appended when it is not empty and shows it without its last two
// characters; settings without a tag show the default tag.
#pragma once

#include <View.h>

class ConfigView : public BView {
public:
    ConfigView();
    ~ConfigView() override;

    // Shows the stored "fortune_file" and "tag_line" (the default path and
    // tag for missing ones).
    void SetTo(BMessage* settings);
    // Stores "fortune_file" and "tag_line" into into.
    status_t Archive(BMessage* into, bool deep = true) const override;
    // 258 wide; each row as high as the first plus 8.
    void GetPreferredSize(float* width, float* height) override;
};
