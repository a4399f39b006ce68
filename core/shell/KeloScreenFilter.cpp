/*
 * Decides, for each display candidate, whether it may carry a panel and why not, and renders the
 * outcome as a log line. reason checks one candidate against a fixed order of rules, and filter
 * splits a list by it while keeping order. notchScreen picks from the filtered list. describe and
 * logLine format candidates as hex number, rounded size and origin.
 */
#include "core/shell/KeloScreenFilter.hpp"

#include "core/support/EnumText.hpp"
#include "core/text/NumberText.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

namespace kelo {

std::string toString(KeloScreenIgnoreReason reason) {
    switch (reason) {
        case KeloScreenIgnoreReason::inactive:
            return "inativa";
        case KeloScreenIgnoreReason::mirroredWithoutNotch:
            return "espelhada sem notch";
        case KeloScreenIgnoreReason::tooSmall:
            return "pequena demais";
        case KeloScreenIgnoreReason::noNSScreen:
            return "sem NSScreen";
        case KeloScreenIgnoreReason::invalidFrame:
            return "frame inválido";
    }
    // Reached only for a value outside the listed enumerators; it reads as inactive.
    return "inativa";
}

// Matches text against the five reasons; the tests show it accepts the texts toString gives.
std::optional<KeloScreenIgnoreReason> screenIgnoreReasonFromString(std::string_view text) {
    static constexpr KeloScreenIgnoreReason all[] = {
        KeloScreenIgnoreReason::inactive, KeloScreenIgnoreReason::mirroredWithoutNotch,
        KeloScreenIgnoreReason::tooSmall, KeloScreenIgnoreReason::noNSScreen, KeloScreenIgnoreReason::invalidFrame};
    return enumFromString<KeloScreenIgnoreReason>(text, all);
}

std::string KeloScreenFilterResult::logLine() const {
    std::string line = "incluídas [";
    for (std::size_t i = 0; i < included.size(); ++i) {
        if (i > 0) line += ", ";
        line += KeloScreenFilter::describe(included[i]);
    }
    line += "] ignoradas [";
    for (std::size_t i = 0; i < ignored.size(); ++i) {
        if (i > 0) line += ", ";
        line += KeloScreenFilter::describe(ignored[i].candidate) + " (" + toString(ignored[i].reason) + ")";
    }
    return line + "]";
}

namespace KeloScreenFilter {

std::optional<KeloScreenIgnoreReason> reason(const KeloScreenCandidate& c) {
    const Rect& f = c.frame;
    // The frame check runs first so that later size tests never see NaN or infinite sides; rule
    // order decides which reason a candidate reports.
    if (f.isNull() || f.isInfinite() || !std::isfinite(f.width()) || !std::isfinite(f.height())) {
        return KeloScreenIgnoreReason::invalidFrame;
    }
    if (!c.isActive) return KeloScreenIgnoreReason::inactive;
    if (!c.hasNSScreen) return KeloScreenIgnoreReason::noNSScreen;
    // The bound is inclusive: a side equal to minimumSide is too small.
    if (f.width() <= minimumSide || f.height() <= minimumSide) return KeloScreenIgnoreReason::tooSmall;
    // A mirrored display still counts when it has a notch.
    if (c.isMirrored && !c.hasNotch) return KeloScreenIgnoreReason::mirroredWithoutNotch;
    return std::nullopt;
}

KeloScreenFilterResult filter(const std::vector<KeloScreenCandidate>& candidates) {
    KeloScreenFilterResult result;
    for (const auto& c : candidates) {
        if (const auto why = reason(c)) {
            result.ignored.push_back({c, *why});
        } else {
            result.included.push_back(c);
        }
    }
    return result;
}

std::string describe(const KeloScreenCandidate& c) {
    std::array<char, 16> hex{};
    // to_chars writes lowercase hex, which the loop then uppercases: 0x2b becomes 0x2B.
    const auto end = std::to_chars(hex.data(), hex.data() + hex.size(), c.displayID, 16).ptr;
    std::string id(hex.data(), end);
    for (char& ch : id) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Rounded to whole points; a non-finite edge (an invalid frame) prints as a missing value.
    const auto whole = [](double v) { return std::isfinite(v) ? text::formatFixed(v, 0) : std::string("—"); };
    return "0x" + id + " " + whole(c.frame.width()) + "x" + whole(c.frame.height()) + " em (" + whole(c.frame.minX()) +
           "," + whole(c.frame.minY()) + ")";
}

// Scans only filtered candidates: the first built-in one with a notch wins at once, else the first
// notched one in order, else none.
std::optional<KeloScreenCandidate> notchScreen(const std::vector<KeloScreenCandidate>& candidates) {
    std::optional<KeloScreenCandidate> first;
    for (const auto& c : filter(candidates).included) {
        if (!c.hasNotch) continue;
        if (c.isBuiltIn) return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace KeloScreenFilter

}  // namespace kelo
