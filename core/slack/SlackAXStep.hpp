#pragma once

#include <string>

namespace kelo {

enum class SlackAXStepStatus { ok, failed, skipped };

// One numbered link of the Slack diagnosis and what was seen there.
struct SlackAXStep {
    std::string title;
    SlackAXStepStatus status = SlackAXStepStatus::skipped;
    std::string detail;

    // "[OK] 1. …: detail", "[FALHOU] …", "[pulado] …".
    std::string line() const;

    bool operator==(const SlackAXStep&) const = default;
};

}  // namespace kelo
