// FileConfigView: a text control for the path and a "Select…" button beside
// it; the button opens a file panel (made on first use, one choice) whose
// answer comes back to the view and replaces the field's text.
#include "FileConfigView.h"

#include <Button.h>
#include <Entry.h>
#include <FilePanel.h>
#include <FindDirectory.h>
#include <Message.h>
#include <Path.h>
#include <StorageDefs.h>
#include <TextControl.h>

#include <cmath>
#include <filesystem>

namespace Gullwing::Mail {

namespace {

constexpr uint32 kSelectPressed = FourCC('F', 'C', 's', 'l');
constexpr uint32 kPanelAnswer = FourCC('F', 'C', 'p', 'a');
constexpr const char* kButtonLabel = "Select…";
// Room after the label, as the tag line of the fortune filter's panel has
// it, so that rows of a panel line up.
constexpr float kDividerMargin = 6.0f;
// Between the field and the button.
constexpr float kButtonGap = 5.0f;

// The plain font's line height, truncated, plus 13: the height the rows of
// a filter's panel are measured in.
float RowHeight() {
    font_height height;
    be_plain_font->GetHeight(&height);
    return std::trunc(height.ascent + height.descent + height.leading) + 13.0f;
}

BRect RowFrame() {
    return BRect(5, 4, 250, RowHeight() + 2);
}

// The path when it names a folder, else the nearest existing folder above
// it (a suggested path need not exist yet); the home folder for a path that
// is not absolute.
BString StartFolder(const char* path) {
    std::filesystem::path folder(path);
    if (folder.is_absolute()) {
        std::error_code error;
        while (!std::filesystem::is_directory(folder, error) && folder != folder.parent_path())
            folder = folder.parent_path();
        return BString(folder.c_str());
    }
    BPath home;
    return BString(find_directory(B_USER_DIRECTORY, &home) == B_OK ? home.Path() : "/");
}

} // namespace

FileConfigView::FileConfigView(const char* label, const char* name, bool isFolder,
                               const char* suggestion, uint32 nodeFlavors)
    : BView(RowFrame(), name, B_FOLLOW_LEFT | B_FOLLOW_TOP, 0), m_IsFolder(isFolder),
      m_NodeFlavors(nodeFlavors) {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    const BRect bounds = Bounds();
    auto* button = new BButton(bounds, "select", kButtonLabel, new BMessage(kSelectPressed),
                               B_FOLLOW_RIGHT | B_FOLLOW_TOP);
    float buttonWidth = 0;
    button->GetPreferredSize(&buttonWidth, nullptr);
    button->MoveTo(bounds.right - buttonWidth, bounds.top);
    button->ResizeTo(buttonWidth, bounds.Height());
    button->SetTarget(this);

    BRect fieldFrame = bounds;
    fieldFrame.right = bounds.right - buttonWidth - kButtonGap;
    m_Field = new BTextControl(fieldFrame, "field", label, suggestion, nullptr,
                               B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP);
    m_Field->SetDivider(StringWidth(label) + kDividerMargin);
    AddChild(m_Field);
    AddChild(button);
}

FileConfigView::~FileConfigView() {
    delete m_Panel;
}

void FileConfigView::SetTo(BMessage* archive, BMessage* metadata) {
    m_MetaData = metadata;
    const BMessage* source = metadata != nullptr ? metadata : archive;
    const char* path = nullptr;
    if (source != nullptr && source->FindString(Name(), &path) == B_OK)
        m_Field->SetText(path);
}

status_t FileConfigView::Archive(BMessage* into, bool) const {
    BMessage* target = m_MetaData != nullptr ? m_MetaData : into;
    if (target == nullptr)
        return B_BAD_VALUE;
    const char* path = Path();
    if (target->HasString(Name()))
        return target->ReplaceString(Name(), path);
    return target->AddString(Name(), path);
}

void FileConfigView::GetPreferredSize(float* width, float* height) {
    const BRect frame = RowFrame();
    if (width != nullptr)
        *width = frame.Width();
    if (height != nullptr)
        *height = frame.Height();
}

const char* FileConfigView::Path() const {
    return m_Field->Text();
}

void FileConfigView::MessageReceived(BMessage* message) {
    switch (message->what) {
    case kSelectPressed:
        ShowPanel();
        break;
    case kPanelAnswer: {
        entry_ref chosen;
        if (message->FindRef("refs", &chosen) == B_OK)
            m_Field->SetText(chosen.Path());
        break;
    }
    default:
        BView::MessageReceived(message);
    }
}

void FileConfigView::ShowPanel() {
    if (m_Panel == nullptr) {
        const bool folders = m_IsFolder || m_NodeFlavors == B_DIRECTORY_NODE;
        BMessenger target(this);
        BMessage answer(kPanelAnswer);
        m_Panel = new BFilePanel(B_OPEN_PANEL, &target, nullptr,
                                 folders ? B_DIRECTORY_NODE : B_FILE_NODE, false, &answer);
    }
    m_Panel->SetPanelDirectory(StartFolder(Path()).String());
    m_Panel->Show();
}

} // namespace Gullwing::Mail
