// WordsView: the lower part of the main window, the word database as an
// alphabetical list starting at a chosen word. Each row shows the genuine
// count, the word and the spam count over a bar whose side and length tell
// the word's spam probability, its height how common the word is and its
// shade how recently it was seen. Arrow buttons, keys and the wheel scroll;
// typing jumps; files dropped on it are trained or estimated.
//
// The view only reads the application's word map, and only under the
// application's lock taken with a time-out, so a busy application delays it
// but never blocks it for long. It never changes the database itself.
#pragma once

#include "WordSet.h"
#include "WordStore.h"

#include <Font.h>
#include <GraphicsDefs.h>
#include <View.h>

#include <string>

class BPictureButton;

// The scroll codes that the arrow buttons send and the keys and the wheel
// make.
inline constexpr uint32 g_LineUpCode = FourCC('L', 'n', 'U', 'p');
inline constexpr uint32 g_LineDownCode = FourCC('L', 'n', 'D', 'n');
inline constexpr uint32 g_PageUpCode = FourCC('P', 'g', 'U', 'p');
inline constexpr uint32 g_PageDownCode = FourCC('P', 'g', 'D', 'n');

class WordsView : public BView {
public:
    explicit WordsView(BRect frame);

    void MessageReceived(BMessage* message) override;
    void AttachedToWindow() override;
    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void KeyDown(const char* bytes, int32 numBytes) override;
    void Pulse() override;
    void MakeFocus(bool focus = true) override;

    // Moves the start of the list by one of the scroll codes.
    void MoveTextUpOrDown(uint32 movementType);
    // Trains with, or estimates, the files of a drop, by where they landed.
    void RefsDroppedHere(BMessage* message);

    // The text the list starts at: a word of the map after a scroll, or what
    // was typed.
    const char* FirstDisplayedWord() const { return m_FirstDisplayedWord; }

private:
    // What every row of one Draw is measured against: the totals, the ages
    // and the columns.
    struct RowScale;

    // One arrow button as a child aimed at the view; null when it could not
    // be made.
    BPictureButton* AddArrowButton(int index);
    // One row with its top at y: the bar, then the two counts and the word.
    void DrawRow(const RowScale& scale, const std::string& word, const StatisticsStruct& stats,
                 float y);
    // The start text, turned to read upwards, in the strip between the
    // arrow buttons.
    void DrawStartText();
    // Draws text with its baseline at y, centred horizontally on x.
    void DrawCentred(const char* text, float x, float y);
    // The typed text of one key event, appended to the start text or
    // replacing it.
    void TypeAhead(const char* text, size_t length, bigtime_t now);

    BPictureButton* m_ArrowLineDownPntr = nullptr;
    BPictureButton* m_ArrowLineUpPntr = nullptr;
    BPictureButton* m_ArrowPageDownPntr = nullptr;
    BPictureButton* m_ArrowPageUpPntr = nullptr;
    float m_AscentHeight = 0;
    rgb_color m_BackgroundColour;
    uint32 m_CachedTotalGenuineMessages = 0;
    uint32 m_CachedTotalSpamMessages = 0;
    uint32 m_CachedWordCount = 0;
    char m_FirstDisplayedWord[g_MaxWordLength + 1] = "a"; // holds any word
    rgb_color m_FocusedColour = {255, 255, 255, 255};
    bigtime_t m_LastTimeKeyPressed = 0;
    float m_LineHeight = 0;
    BFont m_TextFont;
    float m_TextHeight = 0;
    rgb_color m_UnfocusedColour = {245, 245, 255, 255};
};
