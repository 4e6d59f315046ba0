// BFont: the system's general font at a size (in pixels) and a rotation,
// measured through Qt on the interface thread. be_plain_font is that font at
// 12 pixels. Families and styles are not chosen yet.
#pragma once

#include <SupportDefs.h>

class QFont;

struct font_height {
    float ascent;
    float descent;
    float leading;
};

class BFont {
public:
    BFont(); // the plain font
    explicit BFont(const BFont* font);

    void SetSize(float size);
    float Size() const { return m_Size; }
    // Degrees counter-clockwise; drawing turns strings by it, measuring does
    // not (widths are along the baseline).
    void SetRotation(float degrees);
    float Rotation() const { return m_Rotation; }

    float StringWidth(const char* string) const;
    float StringWidth(const char* string, int32 length) const;
    void GetHeight(font_height* height) const;

    // The Qt font, sized in points so that one point is one pixel on a
    // 72-dpi device; only on the interface thread.
    QFont ToQFont() const;

private:
    float m_Size = 12.0f;
    float m_Rotation = 0.0f;
};

extern const BFont* be_plain_font;
