// The words view: drawing the rows under the application's lock, scrolling
// through neighbouring map entries, type-ahead, focus colours and drops.
#include "WordsView.h"

#include "ArrowPoints.h"
#include "CWKApp.h"
#include "CommanderLooper.h"
#include "ErrorReporting.h"
#include "EstimateDisplay.h"
#include "Globals.h"
#include "SpamEvaluation.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Message.h>
#include <OS.h>
#include <Picture.h>
#include <PictureButton.h>
#include <TypeConstants.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

namespace {

// A busy application delays a redraw by at most this much, a scroll by
// at most kScrollLockTimeout.
constexpr bigtime_t kDrawLockTimeout = 100000;
constexpr bigtime_t kScrollLockTimeout = 2000000;
// Keys pressed within this much of the previous one extend the typed text.
constexpr bigtime_t kTypeAheadInterval = 999999;
// Longer key texts are no typing.
constexpr int32 kMaxKeyBytes = 39;

// The strip at the right edge that holds the arrow buttons and the start
// text; no row reaches into it.
constexpr float kStripWidth = 14;
// The start text is centred between the Up Page and Down Page buttons.
constexpr float kStartTextTop = 57;
constexpr float kStartTextBottom = 71;

constexpr rgb_color kBlack = {0, 0, 0, 255};
constexpr rgb_color kArrowOutline = {180, 180, 180, 255};
constexpr rgb_color kArrowPressed = {128, 128, 128, 255};

const char* const kButtonFailureText = "Problems while making view displaying the words.";
const char* const kNoCommanderText =
    "Unable to classify the dropped files: the command looper is not running.";

// One arrow button: its frame lies in the strip, offset from the view's top
// or bottom edge.
struct ArrowButton {
    const char* name;
    const BPoint* points;
    int32 pointCount;
    bool fromBottom;
    float top;
    float bottom;
    uint32 code;
    uint32 resizingMode;
};

// In the order in which they are made.
const ArrowButton kArrowButtons[] = {
    {"Up Line", g_UpLinePoints, g_LinePointCount, false, 0, 28, g_LineUpCode,
     B_FOLLOW_RIGHT | B_FOLLOW_TOP},
    {"Up Page", g_UpPagePoints, g_PagePointCount, false, 29, 57, g_PageUpCode,
     B_FOLLOW_RIGHT | B_FOLLOW_TOP},
    {"Down Page", g_DownPagePoints, g_PagePointCount, true, -71, -43, g_PageDownCode,
     B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM},
    {"Down Line", g_DownLinePoints, g_LinePointCount, true, -42, -14, g_LineDownCode,
     B_FOLLOW_RIGHT | B_FOLLOW_BOTTOM},
};
constexpr int kArrowButtonCount = int(sizeof(kArrowButtons) / sizeof(kArrowButtons[0]));

CWKApp* Application() {
    return dynamic_cast<CWKApp*>(be_app);
}

bool IsScrollCode(uint32 code) {
    return code == g_LineUpCode || code == g_LineDownCode || code == g_PageUpCode ||
           code == g_PageDownCode;
}

// The scroll code of a key, or 0 for a key that does not scroll.
uint32 ScrollCodeOfKey(char key) {
    switch (key) {
    case B_UP_ARROW:
        return g_LineUpCode;
    case B_DOWN_ARROW:
        return g_LineDownCode;
    case B_PAGE_UP:
        return g_PageUpCode;
    case B_PAGE_DOWN:
        return g_PageDownCode;
    default:
        return 0;
    }
}

// A single byte that types: not one of the control characters, Delete
// among them.
bool IsPrintable(char byte) {
    return uint8(byte) > 31 && byte != B_DELETE;
}

// Copies a word into the start text, cut to the room there is.
void CopyStartText(char (&target)[g_MaxWordLength + 1], const char* text) {
    snprintf(target, sizeof(target), "%s", text);
}

} // namespace

struct WordsView::RowScale {
    double totalGenuine; // a total of 0 is taken as 1
    double totalSpam;
    ClassifierProfiles profile; // whose rule gives the word probabilities
    uint32 oldestAge;
    float ageSpan;
    float left;     // the view's left edge, where the genuine side ends
    float barRight; // the spam side ends at the strip
    float mid;
    float genuineColumn;
    float spamColumn;
};

WordsView::WordsView(BRect frame)
    : BView(frame, "WordsView", B_FOLLOW_ALL_SIDES,
            B_FULL_UPDATE_ON_RESIZE | B_WILL_DRAW | B_PULSE_NEEDED | B_NAVIGABLE) {
    GetFont(&m_TextFont);
    m_TextFont.SetSize(std::ceil(1.1 * m_TextFont.Size()));
    SetFont(&m_TextFont);

    font_height height;
    m_TextFont.GetHeight(&height);
    m_LineHeight = std::ceil(height.ascent + height.descent + height.leading);
    m_AscentHeight = std::ceil(height.ascent);
    m_TextHeight = std::ceil(height.ascent + height.descent);

    m_BackgroundColour = m_UnfocusedColour;
    SetViewColor(m_BackgroundColour);
    SetLowColor(m_BackgroundColour);
    SetHighColor(kBlack);
}

void WordsView::AttachedToWindow() {
    BView::AttachedToWindow();
    BPictureButton** fields[kArrowButtonCount] = {&m_ArrowLineUpPntr, &m_ArrowPageUpPntr,
                                                  &m_ArrowPageDownPntr, &m_ArrowLineDownPntr};
    for (int index = 0; index < kArrowButtonCount; index++) {
        *fields[index] = AddArrowButton(index);
        if (*fields[index] == nullptr) {
            DisplayErrorMessage(kButtonFailureText);
            return;
        }
    }
}

BPictureButton* WordsView::AddArrowButton(int index) {
    const ArrowButton& arrow = kArrowButtons[index];
    BPicture off;
    BeginPicture(&off);
    SetHighColor(kBlack);
    FillPolygon(arrow.points, arrow.pointCount);
    SetHighColor(kArrowOutline);
    StrokePolygon(arrow.points, arrow.pointCount, true);
    EndPicture();

    BPicture on;
    BeginPicture(&on);
    SetHighColor(kArrowPressed);
    FillPolygon(arrow.points, arrow.pointCount);
    EndPicture();
    SetHighColor(kBlack);

    const BRect bounds = Bounds();
    const float edge = arrow.fromBottom ? bounds.bottom : bounds.top;
    BRect frame(bounds.right - kStripWidth, edge + arrow.top, bounds.right, edge + arrow.bottom);
    auto* button = new (std::nothrow)
        BPictureButton(frame, arrow.name, &off, &on, new BMessage(arrow.code), B_ONE_STATE_BUTTON,
                       arrow.resizingMode, B_WILL_DRAW | B_NAVIGABLE);
    if (button == nullptr)
        return nullptr;
    AddChild(button);
    button->SetTarget(this);
    return button;
}

void WordsView::Draw(BRect updateRect) {
    CWKApp* app = Application();
    if (app == nullptr || app->LockWithTimeout(kDrawLockTimeout) != B_OK)
        return;

    const uint32 genuine = app->m_TotalGenuineMessages;
    const uint32 spam = app->m_TotalSpamMessages;
    if (genuine != 0 || spam != 0) {
        const BRect bounds = Bounds();
        const float barRight = bounds.right - kStripWidth;
        const float width = barRight - bounds.left;
        RowScale scale;
        scale.totalGenuine = TotalOrOne(genuine);
        scale.totalSpam = TotalOrOne(spam);
        scale.profile = app->m_ClassifierProfile;
        scale.oldestAge = app->m_OldestAge;
        scale.ageSpan = float(uint32(genuine + spam - 1 - app->m_OldestAge));
        scale.left = bounds.left;
        scale.barRight = barRight;
        scale.mid = std::ceil(bounds.left + 0.5f * width);
        scale.genuineColumn = std::ceil(bounds.left + 0.05f * width);
        scale.spamColumn = std::ceil(bounds.left + 0.95f * width);

        // Only the rows that meet the update rectangle are drawn, and the
        // walk ends below it, so a redraw costs the visible rows only.
        float y = bounds.top;
        const WordStore& words = app->m_WordMap;
        for (auto entry = words.lower_bound(m_FirstDisplayedWord);
             entry != words.end() && y <= updateRect.bottom; ++entry, y += m_LineHeight) {
            if (y + m_LineHeight >= updateRect.top)
                DrawRow(scale, entry->first, entry->second, y);
        }
        DrawStartText();
    }

    m_CachedTotalGenuineMessages = genuine;
    m_CachedTotalSpamMessages = spam;
    m_CachedWordCount = app->m_WordCount;
    app->Unlock();
}

void WordsView::DrawRow(const RowScale& scale, const std::string& word,
                        const StatisticsStruct& stats, float y) {
    const float ratio =
        float(WordProbability(stats, scale.totalGenuine, scale.totalSpam, scale.profile));

    // A word in a fifth of the messages of each kind gets a full-height bar.
    const float popularity = float(std::min(0.5 * (stats.genuineCount / (scale.totalGenuine / 5) +
                                                   stats.spamCount / (scale.totalSpam / 5)),
                                            1.0));
    const float barHeight = std::ceil(popularity * m_TextHeight);
    const float barTop = std::ceil(y + m_TextHeight / 2 - barHeight / 2);

    // The newest words get the strongest colour. The words of a message
    // whose class was changed carry the sum of the totals, one past the
    // span: they are the newest too.
    const float recency =
        scale.ageSpan > 0
            ? std::min(float(uint32(stats.age - scale.oldestAge)) / scale.ageSpan, 1.0f)
            : 1.0f;
    const uint8 shade = uint8(230 - int(230 * recency));

    BRect bar(scale.mid, barTop, scale.mid, barTop + barHeight);
    rgb_color colour;
    if (ratio < 0.5f) {
        bar.left = std::ceil(scale.mid - (scale.mid - scale.left) * 1.6f * (0.5f - ratio));
        colour = {shade, shade, 255, 255};
    } else {
        bar.right = std::ceil(scale.mid + (scale.barRight - scale.mid) * 1.6f * (ratio - 0.5f));
        colour = {255, shade, shade, 255};
    }
    SetDrawingMode(B_OP_COPY);
    SetHighColor(colour);
    FillRect(bar);
    SetHighColor(kBlack);
    SetDrawingMode(B_OP_OVER);

    const float baseline = y + m_AscentHeight;
    char number[16];
    snprintf(number, sizeof(number), "%lu", static_cast<unsigned long>(stats.genuineCount));
    DrawCentred(number, scale.genuineColumn, baseline);
    DrawCentred(word.c_str(), scale.mid, baseline);
    snprintf(number, sizeof(number), "%lu", static_cast<unsigned long>(stats.spamCount));
    DrawCentred(number, scale.spamColumn, baseline);
}

void WordsView::DrawCentred(const char* text, float x, float y) {
    DrawString(text, BPoint(std::ceil(x - StringWidth(text) / 2), y));
}

void WordsView::DrawStartText() {
    const float width = StringWidth(m_FirstDisplayedWord);
    if (width <= 0)
        return;
    const BRect bounds = Bounds();
    const BPoint pen(
        bounds.right - m_TextHeight + m_AscentHeight - 1,
        std::ceil((bounds.top + kStartTextTop + bounds.bottom - kStartTextBottom) / 2 + width / 2));
    m_TextFont.SetRotation(90);
    SetFont(&m_TextFont, B_FONT_ROTATION);
    DrawString(m_FirstDisplayedWord, pen);
    m_TextFont.SetRotation(0);
    SetFont(&m_TextFont, B_FONT_ROTATION);
}

void WordsView::MoveTextUpOrDown(uint32 movementType) {
    CWKApp* app = Application();
    if (app == nullptr || app->LockWithTimeout(kScrollLockTimeout) != B_OK)
        return;

    const bool up = movementType == g_LineUpCode || movementType == g_PageUpCode;
    int32 steps = 0;
    if (movementType == g_LineUpCode || movementType == g_LineDownCode)
        steps = 1;
    else if (movementType == g_PageUpCode || movementType == g_PageDownCode)
        steps = std::max(int32(Bounds().Height() / m_LineHeight - 1), int32(1));

    // Moves through neighbours only, never counting from the start, and
    // stops at the first and at the last word, so a page down near the end
    // brings the last word to the top row. A start text after every word
    // stays where it is going down.
    const WordStore& words = app->m_WordMap;
    auto position = words.lower_bound(m_FirstDisplayedWord);
    for (int32 step = 0; step < steps; step++) {
        if (up ? position == words.begin()
               : position == words.end() || std::next(position) == words.end())
            break;
        if (up)
            --position;
        else
            ++position;
    }
    if (position != words.end())
        CopyStartText(m_FirstDisplayedWord, position->first.c_str());

    Invalidate();
    app->Unlock();
}

void WordsView::KeyDown(const char* bytes, int32 numBytes) {
    const bigtime_t now = system_time();
    if (bytes != nullptr && numBytes >= 0 && numBytes <= kMaxKeyBytes) {
        char text[kMaxKeyBytes + 1];
        memcpy(text, bytes, size_t(numBytes));
        text[numBytes] = 0;
        const size_t length = strlen(text);
        const uint32 scrollCode = length == 1 ? ScrollCodeOfKey(text[0]) : 0;
        if (scrollCode != 0)
            MoveTextUpOrDown(scrollCode);
        else if (length > 1 || (length == 1 && IsPrintable(text[0])))
            TypeAhead(text, length, now);
    }
    m_LastTimeKeyPressed = now;
    BView::KeyDown(bytes, numBytes);
}

void WordsView::TypeAhead(const char* text, size_t length, bigtime_t now) {
    if (now - m_LastTimeKeyPressed > kTypeAheadInterval)
        CopyStartText(m_FirstDisplayedWord, text);
    else if (strlen(m_FirstDisplayedWord) + length <= g_MaxWordLength)
        strcat(m_FirstDisplayedWord, text);
    Invalidate();
}

void WordsView::MessageReceived(BMessage* message) {
    type_code type;
    int32 count;
    float delta;
    if (message->what == B_SIMPLE_DATA) {
        if (message->GetInfo("refs", &type, &count) == B_OK && type == B_REF_TYPE && count > 0)
            RefsDroppedHere(message);
        else
            BView::MessageReceived(message);
    } else if (IsScrollCode(message->what)) {
        MoveTextUpOrDown(message->what);
    } else if (message->what == B_MOUSE_WHEEL_CHANGED) {
        // One row per message, whatever the size of the turn.
        if (message->FindFloat("be:wheel_delta_y", &delta) == B_OK && delta != 0)
            MoveTextUpOrDown(delta < 0 ? g_LineUpCode : g_LineDownCode);
    } else {
        BView::MessageReceived(message);
    }
}

void WordsView::MakeFocus(bool focus) {
    m_BackgroundColour = focus ? m_FocusedColour : m_UnfocusedColour;
    SetViewColor(m_BackgroundColour);
    SetLowColor(m_BackgroundColour);
    for (BPictureButton* button :
         {m_ArrowLineDownPntr, m_ArrowLineUpPntr, m_ArrowPageDownPntr, m_ArrowPageUpPntr}) {
        if (button != nullptr) {
            button->SetViewColor(m_BackgroundColour);
            button->Invalidate();
        }
    }
    Invalidate();
    BView::MakeFocus(focus);
}

void WordsView::MouseDown(BPoint) {
    if (!IsFocus())
        MakeFocus(true);
}

void WordsView::Pulse() {
    // The application thread writes the totals while it trains, so they are
    // read under its lock; a pulse that cannot have it soon asks again at the
    // next one.
    CWKApp* app = Application();
    if (app == nullptr || app->LockWithTimeout(kDrawLockTimeout) != B_OK)
        return;
    const bool changed = app->m_TotalGenuineMessages != m_CachedTotalGenuineMessages ||
                         app->m_TotalSpamMessages != m_CachedTotalSpamMessages ||
                         app->m_WordCount != m_CachedWordCount;
    app->Unlock();
    if (changed)
        Invalidate();
}

void WordsView::RefsDroppedHere(BMessage* message) {
    BPoint where;
    if (message->FindPoint("_drop_point_", &where) != B_OK)
        return;
    ConvertFromScreen(&where);

    const BRect bounds = Bounds();
    const float third = (bounds.right - bounds.left) / 3;
    if (where.x >= bounds.left + third && where.x < bounds.left + 2 * third) {
        EstimateRefFilesAndDisplay(message);
        return;
    }
    const bool spam = where.x >= bounds.left + third;
    if (g_CommanderLooperPntr == nullptr) {
        DisplayErrorMessage(kNoCommanderText);
        return;
    }
    g_CommanderLooperPntr->CommandReferences(message, true, spam);
}
