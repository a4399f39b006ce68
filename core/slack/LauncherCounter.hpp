#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The counters programs publish for their launcher icons, as the session bus
// carries them: "application://<desktop id>" and a few properties.
namespace LauncherCounter {

// More distinct programs than this are not remembered; the oldest goes first.
inline constexpr std::size_t maxEntries = 64;

// The AXError-style code a counter without a shown value reads as (noValue).
inline constexpr int noValueCode = -25212;

// "slack.desktop" from "application://slack.desktop"; none unless the rest is
// a valid desktop-file id ending in ".desktop".
std::optional<std::string> desktopID(std::string_view appURI);
// The id without ".desktop", the counter's identifier in the diagnosis.
std::string bundleID(std::string_view desktopID);

// What the icon's badge shows: the count's decimal text when it is visible,
// "•" when only the urgent flag is up, else nothing.
std::optional<std::string> label(const std::optional<std::string>& countText, bool countVisible, bool urgent);

// Whether a process's executable (the target of /proc/<pid>/exe) is Slack's
// own program: the .deb's, the Flatpak's and the snap's are all named
// "slack". A deleted file keeps its name with " (deleted)" after it.
bool isSlackExecutable(std::string_view executablePath);

}  // namespace LauncherCounter

}  // namespace kelo
