/*
 * Turns a view's bounds into control frames by keeping the top of the current row and a running
 * right edge. StartRow must come before the frames of a row, since they are centred by the height
 * it stores, and EndRow after them.
 */
#include "ControlRows.h"

#include <View.h>

#include <cmath>

ControlRows::ControlRows(BRect bounds, float margin)
    : m_Bounds(bounds), m_Margin(margin), m_RowTop(bounds.top), m_Edge(bounds.right) {}

float ControlRows::RowHeight(float h) {
    // The product is taken in double and rounded to float before the
    // ceiling, so that 1.1 × 20 gives 22 and not 23.
    return std::ceil(float(1.1 * double(h)));
}

void ControlRows::StartRow(float h) {
    m_RowHeight = RowHeight(h);
    m_Edge = m_Bounds.right;
}

void ControlRows::EndRow() {
    m_RowTop += m_RowHeight;
}

// In a row 22 high a control of height 19 starts ceil(1.5) = 2 below the row top.
float ControlRows::CentredTop(float c, float height) const {
    return m_RowTop + std::ceil((height - c) * 0.5f);
}

BRect ControlRows::FullWidth(float c) const {
    const float top = CentredTop(c);
    return BRect(m_Bounds.left, top, m_Bounds.right, top + c);
}

BRect ControlRows::ToEdge(float c) const {
    const float top = CentredTop(c);
    return BRect(m_Bounds.left, top, m_Edge, top + c);
}

void ControlRows::AlignRight(BView* view) {
    view->ResizeToPreferred();
    const float width = view->Frame().Width();
    view->MoveTo(m_Edge - width, view->Frame().top);
    m_Edge -= width + m_Margin;
}
