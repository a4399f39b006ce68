#pragma once

#include "core/shell/ShellStyle.hpp"

namespace kelo {

struct OpacityRange {
    double lower = 0;
    double upper = 1;
    bool operator==(const OpacityRange&) const = default;
};

// The open panel's opacity floor per style; the closed island is always opaque.
namespace PanelOpacity {

inline constexpr double notchMinimum = 0.6;
inline constexpr double pillMinimum = 0.5;
inline constexpr double maximum = 1.0;

double minimum(ShellStyle style);
OpacityRange range(ShellStyle style);
double effective(double preference, ShellStyle style, bool expanded);
double solidTopBand(double notchHeight, double fade);

}  // namespace PanelOpacity

}  // namespace kelo
