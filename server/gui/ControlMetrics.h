// The control metrics: the gap between controls and the preferred heights
// of the standard controls, measured once at start-up in a temporary window
// and read-only afterwards. The window's layout is computed from them, so it
// follows the size of the plain font.
#pragma once

extern float g_MarginBetweenControls; // width of "M", truncated
extern float g_LineOfTextHeight;      // ascent + descent + leading, rounded up
extern float g_StringViewHeight;
extern float g_ButtonHeight;
extern float g_CheckBoxHeight;
extern float g_RadioButtonHeight;
extern float g_PopUpMenuHeight; // a menu bar holding one pop-up menu of one item
extern float g_TextBoxHeight;   // a text control without a label

// Measures them all. False, with the failure reported, when the temporary
// window cannot be made; a sample control that cannot be made leaves its
// height 0.
bool MeasureControlMetrics();
