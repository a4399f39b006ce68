/*
 * Inline helpers that turn values into log text: a flag into its word, an optional point into
 * coordinates through the number formatter.
 */
#pragma once

#include "core/support/Geometry.hpp"
#include "core/text/NumberText.hpp"

#include <optional>
#include <string>

namespace kelo::SplitLogText {

inline const char* flag(bool value) {
    return value ? "true" : "false";
}

// "(x, y)", or "nil" for none.
inline std::string point(const std::optional<Point>& p) {
    if (!p) return "nil";
    return "(" + text::formatDoubleDescription(p->x) + ", " + text::formatDoubleDescription(p->y) + ")";
}

}  // namespace kelo::SplitLogText
