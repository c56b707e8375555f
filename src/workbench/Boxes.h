// SPDX-License-Identifier: GPL-3.0-or-later
// Rectangles and segments on a screen, in pixels (y downwards), for laying
// out windows and labels without a toolkit.
#pragma once

#include <algorithm>

namespace aqualis {

struct Point {
    double x = 0, y = 0;
};

// A rectangle from (left, top), its right and bottom edges outside it.
struct Box {
    double left = 0, top = 0, width = 0, height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
    double area() const { return width * height; }
    Point centre() const { return {left + width / 2, top + height / 2}; }

    bool intersects(const Box& o) const {
        return left < o.right() && o.left < right() && top < o.bottom() && o.top < bottom();
    }
    bool contains(const Box& o) const {
        return o.left >= left && o.right() <= right() && o.top >= top && o.bottom() <= bottom();
    }
    bool contains(Point p) const {
        return p.x >= left && p.x <= right() && p.y >= top && p.y <= bottom();
    }
    // The area both cover.
    double overlap(const Box& o) const {
        const double w = std::min(right(), o.right()) - std::max(left, o.left);
        const double h = std::min(bottom(), o.bottom()) - std::max(top, o.top);
        return w > 0 && h > 0 ? w * h : 0;
    }
    Box grown(double by) const { return {left - by, top - by, width + 2 * by, height + 2 * by}; }
    bool operator==(const Box&) const = default;
};

// Whether the segment from a to b meets the box (its edges included).
bool SegmentMeetsBox(Point a, Point b, const Box& box);

} // namespace aqualis
