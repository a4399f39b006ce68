#pragma once

#include "core/diagnostics/DiagnosticsLog.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// Everything the plain-text diagnostics report shows, gathered at one moment.
struct DiagnosticsInfo {
    std::string appVersion;
    // The operating system's version text.
    std::string macOS;
    std::string architecture;
    std::vector<std::string> screens;
    std::string shellMode;
    std::vector<DiagnosticsItem> permissions;
    std::vector<DiagnosticsItem> modules;
    std::vector<std::string> logLines;
    std::vector<std::string> recentErrors;
    std::vector<DiagnosticsSection> extraSections;

    bool operator==(const DiagnosticsInfo&) const = default;
};

namespace DiagnosticsReport {

// The report's text: lines joined by line feeds, none after the last. Values are
// inserted as they are; one holding line feeds continues without the list prefix.
std::string render(const DiagnosticsInfo& info);

// "SDK: <text>" for a recorded build SDK; the missing-SDK sentence for none,
// an empty text or one still holding an unexpanded build variable ("$(").
std::string sdkText(const std::optional<std::string>& recordedSDK);

}  // namespace DiagnosticsReport

}  // namespace kelo
