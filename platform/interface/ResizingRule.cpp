// The resizing modes' rule: each edge keeps its distance to the parent edge
// that its nibble names.
#include "ResizingRule.h"

namespace BPrivate {

namespace {

enum : uint32 {
    kTopEdge = 1,
    kLeftEdge = 2,
    kBottomEdge = 3,
    kRightEdge = 4,
    kCentre = 5,
};

// How far an edge moves when its parent grows by growth along its axis: the
// near edges stay, the far edge takes all of it, the centre half of it.
float Shift(uint32 rule, float growth) {
    switch (rule) {
    case kBottomEdge:
    case kRightEdge:
        return growth;
    case kCentre:
        return growth / 2;
    default:
        return 0;
    }
}

uint32 Nibble(uint32 mode, int index) {
    return (mode >> (4 * (3 - index))) & 0xF;
}

} // namespace

BRect FollowParent(BRect frame, uint32 resizingMode, float dx, float dy) {
    frame.top += Shift(Nibble(resizingMode, 0), dy);
    frame.left += Shift(Nibble(resizingMode, 1), dx);
    frame.bottom += Shift(Nibble(resizingMode, 2), dy);
    frame.right += Shift(Nibble(resizingMode, 3), dx);
    return frame;
}

} // namespace BPrivate
