#pragma once

#include <string>

namespace kelo {

// Points, sizes and rectangles in screen points. Screen rectangles live in the
// y-up space: origin at the bottom-left of the main screen, y growing upward,
// so a screen's top edge is its maxY. Only the platform layer converts to the
// toolkit's top-left space.

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

// Insets of a screen's edges (the safe area).
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// A rectangle with the semantics of the original platform's rectangle type:
// origin and size as given (the size may be negative), every derived value
// read from the standardised form, a null rectangle (no area, no position:
// what a failed intersection gives) told apart from an empty one (zero width
// or height at a position), and an infinite rectangle covering everything.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point origin, Size size) : origin(origin), size(size) {}
    constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    static Rect null();
    static Rect infinite();

    // Null: an origin coordinate at +infinity. Empty: null, or zero width or height.
    bool isNull() const;
    bool isInfinite() const;
    bool isEmpty() const;

    // Negative sizes turned positive by moving the origin; null stays null.
    Rect standardized() const;

    // Read from the standardised rectangle. Width and height are never
    // negative; for a null rectangle they are 0 and the edges are infinite.
    double width() const;
    double height() const;
    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;

    // The common part; null when the two do not meet (rectangles that only
    // touch give an empty rectangle on the shared edge, not null). A NaN
    // coordinate on either side gives null.
    Rect intersection(const Rect& other) const;
    // True when the intersection has an area.
    bool intersects(const Rect& other) const;
    // The smallest rectangle holding both; a null rectangle adds nothing,
    // an empty one still counts with its position.
    Rect unionWith(const Rect& other) const;
    // Shrunk by dx on the left and right and dy at the bottom and top (grown
    // for negative values); null when the result would have a negative size.
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;

    // The platform's half-open test: minimum edges inside, maximum edges outside.
    bool contains(Point point) const;
    // All four edges inside. Never true for a null rectangle.
    bool containsIncludingEdges(Point point) const;

    // Equal as the platform compares rectangles: the standardised forms
    // match, and any two null rectangles are equal.
    bool operator==(const Rect& other) const;
};

// The platform's rectangle description in log lines: "(0.0, 0.0, 1512.0, 982.0)".
std::string description(const Rect& rect);
// The same of the standardised rectangle: a size given negative reads as the
// rectangle it covers.
std::string describeRect(const Rect& rect);

}  // namespace kelo
