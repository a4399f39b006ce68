#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The outcome of one playback command.
class MediaControlResult {
public:
    enum class Kind {
        blocked,  // the source refused, with a reason text
        failed,  // not delivered; the code is the platform's error number
        ok,
        unsupported,  // the source does not take that command
        notRunning,  // the application behind the source is not open
        needsPermission,  // Automation for the application is missing
    };

    static MediaControlResult blocked(std::string reason) { return {Kind::blocked, std::move(reason), 0}; }
    static MediaControlResult failed(int code) { return {Kind::failed, {}, code}; }
    static MediaControlResult ok() { return {Kind::ok, {}, 0}; }
    static MediaControlResult unsupported() { return {Kind::unsupported, {}, 0}; }
    static MediaControlResult notRunning() { return {Kind::notRunning, {}, 0}; }
    static MediaControlResult needsPermission() { return {Kind::needsPermission, {}, 0}; }

    Kind kind() const { return kind_; }
    // The reason of `blocked`; empty otherwise.
    const std::string& reason() const { return reason_; }
    // The error number of `failed`; 0 otherwise.
    int code() const { return code_; }

    // The notice shown to the user, or nothing for `ok`.
    std::optional<std::string> userMessage(std::string_view sourceName) const;

    bool operator==(const MediaControlResult&) const = default;

private:
    MediaControlResult(Kind kind, std::string reason, int code)
        : kind_(kind),
          reason_(std::move(reason)),
          code_(code) {}

    Kind kind_;
    std::string reason_;
    int code_;
};

}  // namespace kelo
