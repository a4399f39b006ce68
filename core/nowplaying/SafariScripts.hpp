#pragma once

#include "core/music/MediaCommand.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelo::SafariScripts {

// The Apple Event target of every script.
inline constexpr std::string_view bundleID = "com.apple.Safari";
// Ends each record of the tab-list reply.
inline constexpr char recordSeparator = '\x1E';
// Separates the fields of a record.
inline constexpr char fieldSeparator = '\x1F';
// Written into every script with a time-out block, so one Apple Event to Safari
// never waits longer inside the script.
inline constexpr int eventTimeoutSeconds = 4;
// Titles and artists read from a page are cut to this many characters.
inline constexpr std::size_t maxTitleLength = 120;

// Run in each allowed tab; its value is one JSON object: {"m","p","t","a"}, or
// {"e"} when the page threw.
extern const std::string_view readJavaScript;

// Window id, tab index and address of every tab with an address, as records.
std::string listTabsScript();
// One line, no time-out block: asked after a permission request while Safari is open.
std::string countWindowsScript();
// Makes the tab current, brings its window to the front and activates Safari.
std::string focusTabScript(std::int64_t windowID, std::int64_t tabIndex);
// Runs `javascript` in one tab and returns its value as text.
std::string doJavaScriptScript(std::string_view javascript, std::int64_t windowID, std::int64_t tabIndex);
// The page-side command. It answers "mismatch" unless the tab is still on
// `expectedHost` (or a subdomain of it), then "ok", "nomedia", "nonext" or "err".
std::string controlJavaScript(MediaCommand command, std::string_view expectedHost);

}  // namespace kelo::SafariScripts
