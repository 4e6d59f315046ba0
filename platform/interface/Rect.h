// BRect: a rectangle in a view's or the screen's coordinates. Its edges are
// inclusive, as the original platform's are: (0, 0, 9, 9) covers ten by ten
// pixels and has a Width() of 9.
#pragma once

#include <Point.h>

#include <algorithm>

// Stores four edges and derives sizes, hit tests and combinations directly from them. No
// constructor or operation sorts the edges, so a rectangle may be invalid, and code that needs a
// real area has to ask IsValid.
class BRect {
public:
    float left = 0;
    float top = 0;
    float right = -1;
    float bottom = -1;

    BRect() = default; // invalid: right < left
    BRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    BRect(BPoint leftTop, BPoint rightBottom)
        : left(leftTop.x), top(leftTop.y), right(rightBottom.x), bottom(rightBottom.y) {}

    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    bool IsValid() const { return left <= right && top <= bottom; }
    BPoint LeftTop() const { return {left, top}; }
    BPoint RightBottom() const { return {right, bottom}; }

    bool Contains(BPoint point) const {
        return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
    }
    // Sharing an edge is enough: (0, 0, 9, 9) meets (9, 0, 19, 9) in column 9, but not (10, 0, 19,
    // 9).
    bool Intersects(const BRect& other) const {
        return IsValid() && other.IsValid() && left <= other.right && other.left <= right &&
               top <= other.bottom && other.top <= bottom;
    }
    // Rectangles that do not meet give an invalid result: (0, 0, 9, 9) and (20, 0, 29, 9) give
    // left 20 and right 9.
    BRect operator&(const BRect& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    // Invalid operands count too: a default BRect joined with (5, 5, 9, 9) gives (0, 0, 9, 9).
    BRect operator|(const BRect& other) const {
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
    bool operator==(const BRect& other) const {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
    bool operator!=(const BRect& other) const { return !(*this == other); }

    void OffsetBy(float dx, float dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetTo(float x, float y) { OffsetBy(x - left, y - top); }
    // Each side moves, so insetting (0, 0, 9, 9) by 2 gives (2, 2, 7, 7) and the width drops by 4.
    // Negative values enlarge it; an inset of 5 crosses the edges and makes it invalid.
    void InsetBy(float dx, float dy) {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
    }
};
