// The outlines of the words view's four arrow buttons, in the coordinates of
// a button 14 pixels wide and 28 high (x to the right, y downwards).
#pragma once

#include <Point.h>

inline constexpr int g_LinePointCount = 7;
inline constexpr int g_PagePointCount = 11;

extern const BPoint g_UpLinePoints[g_LinePointCount];
extern const BPoint g_DownLinePoints[g_LinePointCount];
extern const BPoint g_UpPagePoints[g_PagePointCount];
extern const BPoint g_DownPagePoints[g_PagePointCount];
