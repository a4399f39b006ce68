#pragma once

#include "core/clipboard/ClipboardPolicy.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

class Defaults;

// The clipboard's settings as the model holds them, read from the user
// defaults with each key's own rule, and the history policy they make.
struct ClipboardSettings {
    static constexpr std::string_view recordingKey = "kelo.clipboard.recording";
    static constexpr std::string_view pausedKey = "kelo.clipboard.paused";
    static constexpr std::string_view retentionDaysKey = "kelo.clipboard.retentionDays";
    static constexpr std::string_view itemLimitMBKey = "kelo.clipboard.itemLimitMB";
    static constexpr std::string_view pasteOnClickKey = "kelo.clipboard.pasteOnClick";
    static constexpr std::string_view videoLimitGBKey = "kelo.clipboard.videoLimitGB";
    static constexpr std::string_view ignoredAppsKey = "kelo.clipboard.ignoredApps";
    static constexpr std::string_view lastPurgeAtKey = "kelo.clipboard.lastPurgeAt";
    static constexpr std::string_view lastPurgeCountKey = "kelo.clipboard.lastPurgeCount";

    bool recordingEnabled = false;
    bool paused = false;
    std::int64_t retentionDays = 7;
    bool retentionIsDefault = true;
    std::int64_t itemLimitMB = 10;
    bool pasteOnClick = false;
    std::int64_t videoLimitGB = 2;
    std::vector<std::string> ignoredApps = ClipboardPolicy().sortedIgnoredApps();

    // Absent or wrong-typed values take their defaults; numbers outside their
    // options are snapped (retention) or replaced (item limit 10, video limit 2);
    // the ignored list is used only when every element is text.
    static ClipboardSettings load(const Defaults& defaults);

    // An item-limit option stays; anything else becomes 10.
    static std::int64_t validItemLimitMB(std::int64_t megabytes);

    // The history policy of these settings: limit 200, the ignored applications,
    // the default ignored formats, 200000 characters, 50 MB images, the item
    // limit and the retention period.
    ClipboardPolicy makePolicy() const;
    // Every field of the policy from these settings, but the limit it has.
    void applyTo(ClipboardPolicy& policy) const;

    // What addIgnoredApp answers the settings view: nothing when added, else a sentence.
    static std::optional<std::string> ignoredAppMessage(const ClipboardPolicy::IgnoredAppEdit& edit);

    bool operator==(const ClipboardSettings&) const = default;
};

}  // namespace kelo
