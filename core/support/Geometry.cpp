/*
 * Implements Rect by reading every edge through standardized(), which flips negative sizes by
 * moving the origin. Callers may therefore give sizes of either sign. A null rectangle is an
 * origin coordinate at +infinity, and most operations test for it first. They return null or
 * infinite edges rather than computing with infinity. Intersection and union combine the min and
 * max edges into a rectangle with non-negative size.
 */
#include "core/support/Geometry.hpp"

#include "core/text/NumberText.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelo {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();

// std::max and std::min drop a NaN argument silently, since every comparison with NaN is false.
// intersection checks for NaN here so that a NaN edge yields null rather than a finite result.
bool hasNaN(const Rect& r) {
    return std::isnan(r.origin.x) || std::isnan(r.origin.y) || std::isnan(r.size.width) || std::isnan(r.size.height);
}

}  // namespace

Rect Rect::null() {
    // isNull looks only at the origin, so any rectangle with a +infinity origin coordinate counts
    // as null, whatever its size.
    return {kInf, kInf, 0, 0};
}

Rect Rect::infinite() {
    // Half of max on each side keeps maxX at -max/2 + max = max/2, so no edge overflows to
    // infinity.
    return {-kMax / 2, -kMax / 2, kMax, kMax};
}

bool Rect::isNull() const {
    return origin.x == kInf || origin.y == kInf;
}

bool Rect::isInfinite() const {
    // Compares the standardised form exactly. {max/2, max/2, -max, -max} therefore also counts as
    // infinite.
    const Rect s = standardized();
    const Rect inf = infinite();
    return s.origin == inf.origin && s.size == inf.size;
}

bool Rect::isEmpty() const {
    return isNull() || size.width == 0 || size.height == 0;
}

Rect Rect::standardized() const {
    if (isNull()) return null();
    Rect r = *this;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

double Rect::width() const {
    // fabs gives the standardised width without building the standardised rectangle.
    return isNull() ? 0 : std::fabs(size.width);
}
double Rect::height() const {
    return isNull() ? 0 : std::fabs(size.height);
}
double Rect::minX() const {
    return standardized().origin.x;
}
double Rect::minY() const {
    return standardized().origin.y;
}
double Rect::midX() const {
    return isNull() ? kInf : minX() + width() / 2;
}
double Rect::midY() const {
    return isNull() ? kInf : minY() + height() / 2;
}
double Rect::maxX() const {
    return isNull() ? kInf : minX() + width();
}
double Rect::maxY() const {
    return isNull() ? kInf : minY() + height();
}

Rect Rect::intersection(const Rect& other) const {
    if (isNull() || other.isNull() || hasNaN(*this) || hasNaN(other)) return null();
    const double x1 = std::max(minX(), other.minX());
    const double x2 = std::min(maxX(), other.maxX());
    const double y1 = std::max(minY(), other.minY());
    const double y2 = std::min(maxY(), other.maxY());
    // A shared edge gives x1 == x2, which passes this check and yields a zero-width rectangle
    // there. For example, {0,0,10,10} with {10,0,10,10} gives {10,0,0,10}.
    if (x1 > x2 || y1 > y2) return null();
    return {x1, y1, x2 - x1, y2 - y1};
}

bool Rect::intersects(const Rect& other) const {
    // Touching rectangles meet only in an empty rectangle, so they do not count as intersecting.
    return !intersection(other).isEmpty();
}

Rect Rect::unionWith(const Rect& other) const {
    if (isNull()) return other.standardized();
    if (other.isNull()) return standardized();
    // A non-null empty rectangle still contributes its edges. For example, {0,0,10,10} with
    // {20,20,0,0} gives {0,0,20,20}.
    const double x1 = std::min(minX(), other.minX());
    const double x2 = std::max(maxX(), other.maxX());
    const double y1 = std::min(minY(), other.minY());
    const double y2 = std::max(maxY(), other.maxY());
    return {x1, y1, x2 - x1, y2 - y1};
}

Rect Rect::insetBy(double dx, double dy) const {
    if (isNull()) return null();
    const Rect s = standardized();
    const Rect r{s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
    // Insetting {0,0,10,10} by 5 gives {5,5,0,0}, which is kept as empty. Insetting by 6 gives
    // width -2, which is returned as null.
    if (r.size.width < 0 || r.size.height < 0) return null();
    return r;
}

Rect Rect::offsetBy(double dx, double dy) const {
    if (isNull()) return null();
    const Rect s = standardized();
    // The result is built from the standardised form, so a negative size comes back positive.
    return {s.origin.x + dx, s.origin.y + dy, s.size.width, s.size.height};
}

bool Rect::contains(Point p) const {
    if (isNull()) return false;
    // With minX == maxX, as in a zero-width rectangle, no point passes this half-open test.
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::containsIncludingEdges(Point p) const {
    if (isNull()) return false;
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
}

bool Rect::operator==(const Rect& other) const {
    // Null rectangles are equal whatever their other fields. Others match after standardising, so
    // {10,20,-4,-6} equals {6,14,4,6}.
    if (isNull() || other.isNull()) return isNull() && other.isNull();
    const Rect a = standardized();
    const Rect b = other.standardized();
    return a.origin == b.origin && a.size == b.size;
}

std::string description(const Rect& rect) {
    using text::formatDoubleDescription;
    // Prints the raw fields, so a negative size shows as given.
    return "(" + formatDoubleDescription(rect.origin.x) + ", " + formatDoubleDescription(rect.origin.y) + ", " +
           formatDoubleDescription(rect.size.width) + ", " + formatDoubleDescription(rect.size.height) + ")";
}

std::string describeRect(const Rect& rect) {
    return description(rect.standardized());
}

}  // namespace kelo
