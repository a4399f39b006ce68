/*
 * A verdict is one kind plus the fields that kind uses. Each factory sets its own fields and
 * leaves the others at their defaults, so the defaulted operator== compares whole values and two
 * verdicts of one kind with different leftovers cannot arise from the factories.
 */
#pragma once

#include <cstdint>
#include <string>

namespace kelo {

// What a get run says about the system's now-playing service.
struct SystemNowPlayingVerdict {
    enum class Kind { reading, adapterFailed, launchFailed, nothingPlaying, timedOut, invalidOutput };

    // With this default, a default-constructed verdict equals invalidOutput().
    Kind kind = Kind::invalidOutput;
    std::string appBundleID;  // reading
    bool isPlaying = false;  // reading
    std::int32_t exitCode = 0;  // adapterFailed
    std::string launchError;  // launchFailed

    // Aggregate initialization follows the member order: kind, appBundleID, isPlaying, exitCode,
    // launchError. Reordering the fields changes what every factory builds.
    static SystemNowPlayingVerdict reading(std::string appBundleID, bool isPlaying) {
        return {Kind::reading, std::move(appBundleID), isPlaying, 0, {}};
    }
    static SystemNowPlayingVerdict adapterFailed(std::int32_t exitCode) {
        return {Kind::adapterFailed, {}, false, exitCode, {}};
    }
    static SystemNowPlayingVerdict launchFailed(std::string error) {
        return {Kind::launchFailed, {}, false, 0, std::move(error)};
    }
    static SystemNowPlayingVerdict nothingPlaying() { return {Kind::nothingPlaying, {}, false, 0, {}}; }
    static SystemNowPlayingVerdict timedOut() { return {Kind::timedOut, {}, false, 0, {}}; }
    static SystemNowPlayingVerdict invalidOutput() { return {}; }

    std::string text() const;
    bool isReading() const { return kind == Kind::reading; }

    bool operator==(const SystemNowPlayingVerdict&) const = default;
};

}  // namespace kelo
