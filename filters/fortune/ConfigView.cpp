// ConfigView: lays out the path row and the tag row and moves the settings
// between the message and them.
#include "ConfigView.h"

#include <FileConfigView.h>
#include <Message.h>
#include <StorageDefs.h>
#include <String.h>
#include <TextControl.h>

#include <cmath>

namespace {

// Both field names double as view names: the constructor gives them to the rows, and SetTo and
// Archive find the rows by them.
constexpr const char* kFileField = "fortune_file";
constexpr const char* kTagField = "tag_line";
constexpr const char* kDefaultFortunes = "/usr/share/games/fortunes/fortunes";
constexpr const char* kDefaultTag = "Fortune Cookie Says:\n\n";
constexpr const char* kTagLabel = "Tag Line:";
// What the panel appends to a stored tag and removes from a shown one.
constexpr const char* kTagEnd = "\n\n";
// Must stay the length of kTagEnd, since SetTo cuts by this count without looking at the
// characters.
constexpr int32 kTagEndLength = 2;

} // namespace

ConfigView::ConfigView()
    : BView(BRect(0, 0, 20, 20), "fortune_filter", B_FOLLOW_LEFT | B_FOLLOW_TOP, 0) {
    SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
    font_height fontHeight;
    GetFontHeight(&fontHeight);
    const float rowHeight =
        std::trunc(fontHeight.ascent + fontHeight.descent + fontHeight.leading) + 13;

    auto* file = new Gullwing::Mail::FileConfigView("Fortune File:", kFileField, false,
                                                    kDefaultFortunes, B_FILE_NODE);
    auto* tag =
        new BTextControl(BRect(5, rowHeight + 10, 250, 2 * rowHeight + 8), kTagField, kTagLabel,
                         nullptr, nullptr, B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW | B_NAVIGABLE);
    tag->SetDivider(tag->StringWidth(kTagLabel) + 6);
    AddChild(file);
    AddChild(tag);
    // Comes after both AddChild calls because GetPreferredSize works from the children; with two
    // rows the height is twice the first row's height plus 8.
    ResizeToPreferred();
}

ConfigView::~ConfigView() = default;

void ConfigView::SetTo(BMessage* settings) {
    if (auto* file = dynamic_cast<Gullwing::Mail::FileConfigView*>(FindView(kFileField)))
        file->SetTo(settings, nullptr);
    BString text;
    // A stored empty tag is found and stays empty; only null settings or a missing field bring the
    // default.
    if (settings == nullptr || settings->FindString(kTagField, &text) != B_OK)
        text = kDefaultTag;
    // The default's 22 characters become the 20 of "Fortune Cookie Says:"; a text of two or fewer
    // becomes empty.
    text.Truncate(text.Length() > kTagEndLength ? text.Length() - kTagEndLength : 0);
    if (auto* tag = dynamic_cast<BTextControl*>(FindView(kTagField)))
        tag->SetText(text.String());
}

// BView::Archive is not called, so this method itself adds only the settings to the message.
status_t ConfigView::Archive(BMessage* into, bool deep) const {
    if (into == nullptr)
        return B_BAD_VALUE;
    if (const BView* file = FindView(kFileField))
        file->Archive(into, deep);
    BString text;
    if (auto* tag = dynamic_cast<BTextControl*>(FindView(kTagField)))
        text = tag->Text();
    // Mirrors the cut in SetTo: "Hi" is stored as "Hi\n\n" and shown as "Hi" again, while an empty
    // tag stays empty.
    if (!text.IsEmpty())
        text += kTagEnd;
    // Replacing keeps a single value when the same message is archived into repeatedly; a second
    // one would go unseen by FindString, which reads the first.
    if (into->HasString(kTagField))
        into->ReplaceString(kTagField, text.String());
    else
        into->AddString(kTagField, text);
    return B_OK;
}

void ConfigView::GetPreferredSize(float* width, float* height) {
    if (width != nullptr)
        *width = 258;
    if (height != nullptr) {
        // The first child is the file row, as the constructor adds it first.
        const BView* first = ChildAt(0);
        *height = first != nullptr ? (first->Bounds().Height() + 8) * float(CountChildren()) : 0;
    }
}
