#pragma once

namespace Orsk::Widget {

// Where a drawn check box and its tick go in a button of the given height: the box is a
// square at (1, 1), the tick two strokes from start over corner to end.
struct STickGeometry {
    struct SPoint {
        int x;
        int y;
    };

    STickGeometry(int height, double scale)
    {
        side = static_cast<int>(height - 2 * scale);
        const int gap = static_cast<int>(3 * scale);
        const int inner = side - 2 * gap, offset = gap + 1;
        start = {inner / 4 + offset, inner / 2 + offset};
        corner = {2 * inner / 5 + offset, 3 * inner / 4 + offset};
        end = {3 * inner / 4 + offset, inner / 4 + offset};
    }

    int side;
    SPoint start;
    SPoint corner;
    SPoint end;
};

} // namespace Orsk::Widget
