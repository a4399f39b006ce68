#include "core/slack/LauncherCounter.hpp"

#include "core/app/DesktopEntry.hpp"

namespace kelo {

namespace {

constexpr std::string_view kScheme = "application://";
constexpr std::string_view kSuffix = ".desktop";

}  // namespace

std::optional<std::string> LauncherCounter::desktopID(std::string_view appURI) {
    if (!appURI.starts_with(kScheme)) return std::nullopt;
    const std::string_view id = appURI.substr(kScheme.size());
    // The URI must carry the scheme, a non-empty name before ".desktop", and an ID that
    // DesktopEntry::isValidID accepts with its suffix.
    if (id.size() <= kSuffix.size() || !id.ends_with(kSuffix) || !DesktopEntry::isValidID(id)) return std::nullopt;
    return std::string(id);
}

std::string LauncherCounter::bundleID(std::string_view desktopID) {
    // An ID without the suffix is returned unchanged.
    if (desktopID.ends_with(kSuffix)) desktopID.remove_suffix(kSuffix.size());
    return std::string(desktopID);
}

std::optional<std::string> LauncherCounter::label(const std::optional<std::string>& countText, bool countVisible,
                                                  bool urgent) {
    // A visible count's text wins over urgency. An urgent launcher with no visible count shows
    // "•", which DockBadge reads as a mark.
    if (countVisible && countText) return countText;
    if (urgent) return std::string("\u2022");
    return std::nullopt;
}

bool LauncherCounter::isSlackExecutable(std::string_view path) {
    constexpr std::string_view deleted = " (deleted)";
    // A path ending in " (deleted)" loses that suffix once before the check.
    if (path.ends_with(deleted)) path.remove_suffix(deleted.size());
    // Only absolute paths are accepted. Because the path starts with "/", rfind below always finds
    // a slash.
    if (path.empty() || path.front() != '/') return false;
    const auto slash = path.rfind('/');
    // Only the last path component is compared, and it must match the name exactly.
    return path.substr(slash + 1) == "slack";
}

}  // namespace kelo
