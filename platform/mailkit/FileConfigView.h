// FileConfigView: the row of a filter's settings panel that holds a path:
// a labelled text field and a "Select…" button that opens a file panel for
// a file or a folder. SetTo shows the stored path (or leaves the suggested
// one); Archive stores the field's text as a string under the view's name,
// into the settings message it is given, or, when SetTo was given the
// chain's meta data, into that meta data instead (where Chain::MetaData()
// yields it).
//
// It places itself: its frame is (5, 4, 250, H + 2), H being the plain
// font's height (ascent + descent + leading, truncated) plus 13. The field's
// label column is the label's width + 6 wide. The panel opens in the folder
// the field names, or the nearest existing folder above what it names, and
// the chosen entry replaces the field's text.
#pragma once

#include <String.h>
#include <View.h>

class BFilePanel;
class BTextControl;

namespace Gullwing::Mail {

class FileConfigView : public BView {
public:
    // isFolder: the panel chooses folders. nodeFlavors: B_FILE_NODE,
    // B_DIRECTORY_NODE.
    FileConfigView(const char* label, const char* name, bool isFolder, const char* suggestion,
                   uint32 nodeFlavors);
    ~FileConfigView() override;

    // Shows the path stored under the view's name: in metadata when it is
    // given, else in archive. A missing value keeps what the field shows.
    void SetTo(BMessage* archive, BMessage* metadata);
    // Replaces (or adds) the string field; B_OK or the message's status.
    status_t Archive(BMessage* into, bool deep = true) const override;
    void GetPreferredSize(float* width, float* height) override;

    const char* Path() const; // what the field holds now
    void MessageReceived(BMessage* message) override;

private:
    // Opens the panel at the folder of what the field holds.
    void ShowPanel();

    BTextControl* m_Field;
    BFilePanel* m_Panel = nullptr;  // made when the button is first pressed
    BMessage* m_MetaData = nullptr; // not owned; given to SetTo by the host
    bool m_IsFolder;
    uint32 m_NodeFlavors;
};

} // namespace Gullwing::Mail
