#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// What one inspection of the launcher counters learnt, link by link. The
// reader starts from the empty value and fills in what it sees; the field
// names keep the original Dock terms (docs/platform.md maps them here).
struct SlackAXFacts {
    bool trusted = false;
    bool trustedWithOptions = false;
    bool dockProcessFound = false;
    std::optional<int> dockPID;
    // 0 when the read succeeded, absent when it was not tried.
    std::optional<int> dockChildrenError;
    std::optional<int> dockChildrenCount;
    bool listFound = false;
    int listCount = 0;
    int itemCount = 0;
    bool slackRunning = false;
    bool slackItemFound = false;
    // "bundle" or "nome".
    std::optional<std::string> slackMatchedBy;
    // 0 when the read succeeded, absent when it was not tried.
    std::optional<int> statusLabelError;
    std::optional<std::string> statusLabelValue;
    // One entry per item seen, as the reader wrote it; another program's text.
    std::vector<std::string> dockItemNames;

    bool operator==(const SlackAXFacts&) const = default;
};

}  // namespace kelo
