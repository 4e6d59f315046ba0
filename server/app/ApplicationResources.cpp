// The resources of ChaffwickServer: the busy cursor, a dial in the 68-byte
// one-bit cursor layout, and the application's large and mini icons, an
// envelope with a red badge. All three are drawn here from a few shapes when
// the program is compiled.
#include <Resources.h>

#include <array>
#include <cstddef>

namespace {

// Cursor: a ring with two hands, black on a white face; the hot spot is the
// centre of the dial.
constexpr int kCursorSize = 16;
constexpr int kCursorCentre = 7;
constexpr size_t kCursorBytes = 4 + 2 * kCursorSize * kCursorSize / 8;

constexpr bool DialFace(int x, int y) {
    const int dx = x - kCursorCentre;
    const int dy = y - kCursorCentre;
    return dx * dx + dy * dy <= 56;
}

constexpr bool DialInk(int x, int y) {
    const int dx = x - kCursorCentre;
    const int dy = y - kCursorCentre;
    const int squared = dx * dx + dy * dy;
    const bool ring = squared >= 36 && squared <= 56;
    const bool hourHand = dx == 0 && dy >= -4 && dy <= 0;
    const bool minuteHand = dy == 0 && dx >= 0 && dx <= 3;
    return ring || hourHand || minuteHand;
}

constexpr std::array<unsigned char, kCursorBytes> BusyCursor() {
    std::array<unsigned char, kCursorBytes> data{};
    data[0] = kCursorSize;
    data[1] = 1;             // bits per pixel
    data[2] = kCursorCentre; // hot spot y
    data[3] = kCursorCentre; // hot spot x
    constexpr size_t maskOffset = 4 + kCursorSize * kCursorSize / 8;
    for (int y = 0; y < kCursorSize; y++) {
        for (int x = 0; x < kCursorSize; x++) {
            const size_t byte = size_t(y * 2 + x / 8);
            const auto bit = static_cast<unsigned char>(0x80 >> (x % 8));
            if (DialInk(x, y))
                data[4 + byte] |= bit;
            if (DialFace(x, y))
                data[maskOffset + byte] |= bit;
        }
    }
    return data;
}

// Icons, designed on a 32 by 32 grid and sampled at the icon's size: an
// envelope with its flap and a red badge with a white bar.
struct Colour {
    unsigned char red, green, blue, alpha;
};

constexpr Colour kClear = {0, 0, 0, 0};
constexpr Colour kOutline = {60, 64, 84, 255};
constexpr Colour kPaper = {244, 240, 226, 255};
constexpr Colour kBadge = {200, 36, 36, 255};
constexpr Colour kBadgeRim = {120, 16, 16, 255};
constexpr Colour kBar = {255, 255, 255, 255};

// The squared distance from (u, v) to the segment from a to b.
constexpr double SegmentDistance2(double u, double v, double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    double t = ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double px = ax + t * dx - u;
    const double py = ay + t * dy - v;
    return px * px + py * py;
}

constexpr Colour IconPixel(double u, double v, double line) {
    const double bu = u - 24;
    const double bv = v - 23;
    const double badge = bu * bu + bv * bv;
    if (badge <= 6.5 * 6.5) {
        if (badge >= (6.5 - line) * (6.5 - line))
            return kBadgeRim;
        return (bu >= -4 && bu <= 4 && bv >= -1.2 && bv <= 1.2) ? kBar : kBadge;
    }
    const bool inside = u >= 2 && u <= 30 && v >= 7 && v <= 26;
    if (!inside)
        return kClear;
    const bool edge = u < 2 + line || u > 30 - line || v < 7 + line || v > 26 - line;
    const double half = line / 2;
    const bool flap = SegmentDistance2(u, v, 2, 7, 16, 18) <= half * half ||
                      SegmentDistance2(u, v, 16, 18, 30, 7) <= half * half;
    return edge || flap ? kOutline : kPaper;
}

template <int Size> constexpr std::array<unsigned char, Size * Size * 4> Icon() {
    std::array<unsigned char, Size * Size * 4> data{};
    constexpr double scale = 32.0 / Size;
    // Lines stay about one pixel wide at either size.
    constexpr double line = scale * 1.2;
    for (int y = 0; y < Size; y++) {
        for (int x = 0; x < Size; x++) {
            const Colour colour = IconPixel((x + 0.5) * scale, (y + 0.5) * scale, line);
            const size_t offset = size_t((y * Size + x) * 4);
            data[offset] = colour.red;
            data[offset + 1] = colour.green;
            data[offset + 2] = colour.blue;
            data[offset + 3] = colour.alpha;
        }
    }
    return data;
}

constexpr auto kBusyCursor = BusyCursor();
constexpr auto kLargeIcon = Icon<32>();
constexpr auto kMiniIcon = Icon<16>();

constexpr type_code kCursorType = FourCC('C', 'U', 'R', 'S');
constexpr type_code kLargeIconType = FourCC('I', 'C', 'O', 'N');
constexpr type_code kMiniIconType = FourCC('M', 'I', 'C', 'N');

const BPrivate::resource_entry kEntries[] = {
    {kCursorType, 1, "Busy Cursor", kBusyCursor.data(), kBusyCursor.size()},
    {kLargeIconType, 101, "BEOS:L:STD_ICON", kLargeIcon.data(), kLargeIcon.size()},
    {kMiniIconType, 101, "BEOS:M:STD_ICON", kMiniIcon.data(), kMiniIcon.size()},
};

const BPrivate::ResourceTable kResources(kEntries, sizeof kEntries / sizeof kEntries[0]);

} // namespace
