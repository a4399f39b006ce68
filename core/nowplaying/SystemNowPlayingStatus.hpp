#pragma once

#include <cstdint>
#include <string>

namespace kelo {

// The health of the adapter's stream, as the reader shows it.
struct SystemNowPlayingStatus {
    enum class Kind {
        filesMissing,  // the adapter was not found; `reason` says what is missing
        retrying,  // the stream ended with `exitCode`; restarted after `inSeconds`
        gaveUp,  // the stream ended again with `exitCode` and the restarts are spent
        off,
        starting,  // launched, nothing received yet
        receiving,
        silent,  // running, but nothing came for a while
    };

    Kind kind = Kind::off;
    std::string reason;
    std::int32_t exitCode = 0;
    int inSeconds = 0;

    static SystemNowPlayingStatus filesMissing(std::string reason) {
        return {Kind::filesMissing, std::move(reason), 0, 0};
    }
    static SystemNowPlayingStatus retrying(std::int32_t exitCode, int inSeconds) {
        return {Kind::retrying, {}, exitCode, inSeconds};
    }
    static SystemNowPlayingStatus gaveUp(std::int32_t exitCode) { return {Kind::gaveUp, {}, exitCode, 0}; }
    static SystemNowPlayingStatus off() { return {}; }
    static SystemNowPlayingStatus starting() { return {Kind::starting, {}, 0, 0}; }
    static SystemNowPlayingStatus receiving() { return {Kind::receiving, {}, 0, 0}; }
    static SystemNowPlayingStatus silent() { return {Kind::silent, {}, 0, 0}; }

    std::string label() const;
    // The stream keeps failing: retrying or given up (a missing adapter is not one).
    bool isHardFailure() const { return kind == Kind::retrying || kind == Kind::gaveUp; }

    bool operator==(const SystemNowPlayingStatus&) const = default;
};

}  // namespace kelo
