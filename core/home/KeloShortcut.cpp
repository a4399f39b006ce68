/*
 * Decides whether a shortcut can open, and holds the two built-in shortcuts, which are built once
 * and counted for the diagnostic summary.
 */
#include "core/home/KeloShortcut.hpp"

#include <algorithm>

namespace kelo {

bool KeloShortcut::isEnabled() const {
    // The parser keeps schemes lower-case, so "HTTPS://" is "https" here.
    return url && (url->scheme == "http" || url->scheme == "https");
}

namespace KeloShortcuts {

namespace {

// A link that fails to parse yields no URL, which leaves that built-in disabled.
std::optional<URL> builtInURL(std::string_view text) {
    auto parsed = URL::parse(text);
    if (!parsed) return std::nullopt;
    return std::move(*parsed);
}

}  // namespace

const std::vector<KeloShortcut>& defaults() {
    // A function-local static, initialized once on the first call, so every caller shares the same
    // two entries.
    static const std::vector<KeloShortcut> shortcuts = {
        {std::string(gamesID), "Jogos do Felpo", "gamecontroller", "felpo-jogo", builtInURL(gamesURL)},
        {std::string(bugReportID), "Reportar bug", "ladybug", "felpo-bug", builtInURL(bugReportURL)},
    };
    return shortcuts;
}

bool isBuiltInID(std::string_view id) {
    const auto& builtIns = defaults();
    return std::any_of(builtIns.begin(), builtIns.end(), [&](const KeloShortcut& s) { return s.id == id; });
}

std::size_t enabledCount() {
    const auto& builtIns = defaults();
    // Only built-ins are counted; user shortcuts never reach this list.
    return static_cast<std::size_t>(
        std::count_if(builtIns.begin(), builtIns.end(), [](const KeloShortcut& s) { return s.isEnabled(); }));
}

}  // namespace KeloShortcuts

}  // namespace kelo
