#pragma once

#include "core/support/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// One display as listed by discovery.
struct KeloScreenCandidate {
    std::uint32_t displayID = 0;
    // The screen object's frame, else the display's bounds.
    Rect frame;
    bool isActive = false;
    bool isMirrored = false;
    bool hasNotch = false;
    bool hasNSScreen = false;  // the toolkit has a screen object for the display
    bool isBuiltIn = false;
    bool operator==(const KeloScreenCandidate&) const = default;
};

// Why a display carries no panel; the raw value is the log text.
enum class KeloScreenIgnoreReason { inactive, mirroredWithoutNotch, tooSmall, noNSScreen, invalidFrame };

std::string toString(KeloScreenIgnoreReason reason);
std::optional<KeloScreenIgnoreReason> screenIgnoreReasonFromString(std::string_view text);

struct KeloIgnoredScreen {
    KeloScreenCandidate candidate;
    KeloScreenIgnoreReason reason = KeloScreenIgnoreReason::inactive;
    bool operator==(const KeloIgnoredScreen&) const = default;
};

struct KeloScreenFilterResult {
    std::vector<KeloScreenCandidate> included;
    std::vector<KeloIgnoredScreen> ignored;

    // "incluídas [0x1 1512x982 em (0,0)] ignoradas [0x2 1920x1080 em (1512,0) (inativa)]"
    std::string logLine() const;
    bool operator==(const KeloScreenFilterResult&) const = default;
};

// Which displays are fit to carry a panel, and why the others are not.
namespace KeloScreenFilter {

inline constexpr double minimumSide = 100;

// First match wins: invalid frame, inactive, no screen object, too small, mirrored without a notch.
std::optional<KeloScreenIgnoreReason> reason(const KeloScreenCandidate& candidate);
KeloScreenFilterResult filter(const std::vector<KeloScreenCandidate>& candidates);
// "0x4280A1 1920x1080 em (-1920,0)"
std::string describe(const KeloScreenCandidate& candidate);
// The first built-in included display with a notch, else the first included with one.
std::optional<KeloScreenCandidate> notchScreen(const std::vector<KeloScreenCandidate>& candidates);

}  // namespace KeloScreenFilter

}  // namespace kelo
