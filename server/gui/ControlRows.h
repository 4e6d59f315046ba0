// ControlRows: places controls in rows from the top of a view. Each row is
// ceiling(1.1 h) high for its nominal height h, a control of height c stands
// centred in it, and right-aligned buttons are set from a running edge that
// starts at the view's right and moves left past each one.
#pragma once

#include <Rect.h>

class BView;

class ControlRows {
public:
    ControlRows(BRect bounds, float margin);

    // The height of a row whose nominal height is h.
    static float RowHeight(float h);

    // Starts a row of nominal height h at the current top, with the running
    // edge back at the right.
    void StartRow(float h);
    // Moves the top past the current row.
    void EndRow();
    // The top of a control of height c centred in the current row, or in
    // rows that together are height high from the current top.
    float CentredTop(float c) const { return CentredTop(c, m_RowHeight); }
    float CentredTop(float c, float height) const;
    // A frame across the whole width for a control of height c.
    BRect FullWidth(float c) const;
    // A frame from the left to the running edge for a control of height c.
    BRect ToEdge(float c) const;
    // Resizes view to its preferred size, puts it left of the running edge
    // and moves the edge past it and a margin.
    void AlignRight(BView* view);

    float RowTop() const { return m_RowTop; }
    float Edge() const { return m_Edge; }

private:
    BRect m_Bounds;
    float m_Margin;
    float m_RowTop;
    float m_RowHeight = 0;
    float m_Edge;
};
