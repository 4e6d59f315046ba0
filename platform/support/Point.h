// BPoint: a point in a two-dimensional coordinate space.
#pragma once

struct BPoint {
    float x = 0;
    float y = 0;

    BPoint() = default;
    BPoint(float x_, float y_) : x(x_), y(y_) {}
    bool operator==(const BPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const BPoint& other) const { return !(*this == other); }
};
