/*
 * Maps player verbs to the adapter's command numbers. It offers all four controls and the
 * elected-app note until a send has failed, and after that no controls and the unavailable note.
 */
#include "core/nowplaying/SystemNowPlayingControlPolicy.hpp"

namespace kelo::SystemNowPlayingControlPolicy {

std::optional<int> commandID(std::string_view verb, bool isPlaying) {
    // Verbs match exactly, case included. All three toggle verbs go through sendCommandID, so
    // "play" while playing sends pause.
    if (verb == "playpause" || verb == "play" || verb == "pause") return sendCommandID(isPlaying);
    if (verb == "next track") return nextCommandID;
    if (verb == "previous track") return previousCommandID;
    return std::nullopt;
}

int sendCommandID(bool isPlaying) {
    return isPlaying ? pauseCommandID : playCommandID;
}

std::set<MediaCapability> capabilities(int sendFailures) {
    // Any positive count disables all controls; zero or a negative count keeps all four.
    if (sendFailures > 0) return {};
    return {MediaCapability::play, MediaCapability::pause, MediaCapability::next, MediaCapability::previous};
}

std::string note(int sendFailures) {
    return std::string(sendFailures > 0 ? unavailableNote : electedAppNote);
}

}  // namespace kelo::SystemNowPlayingControlPolicy
