/*
 * Turns the elected application's now-playing state into a media source whose id is idPrefix
 * followed by the application id. Because of that id, isSystemID can tell system sources from
 * others by prefix alone. The display name comes from the app-names table and the controls from
 * the control policy.
 */
#include "core/nowplaying/SystemNowPlayingMapper.hpp"

#include "core/nowplaying/SystemNowPlayingAppNames.hpp"
#include "core/nowplaying/SystemNowPlayingControlPolicy.hpp"

namespace kelo::SystemNowPlayingMapper {

std::string sourceID(std::string_view bundleID) {
    return std::string(idPrefix) + std::string(bundleID);
}

bool isSystemID(std::string_view id) {
    return id.starts_with(idPrefix);
}

MediaSource source(const SystemNowPlayingState& state, int sendFailures) {
    const std::string& app = state.appBundleID();
    MediaSource source;
    source.id = sourceID(app);
    source.kind = MediaSourceKind::systemNowPlaying;
    source.title = state.title;
    source.subtitle = state.artist;
    source.originName = SystemNowPlayingAppNames::displayName(app) + " (Now Playing)";
    // Only two states exist here, so any state that is not playing shows as paused.
    source.state = state.isPlaying ? MediaPlaybackState::playing : MediaPlaybackState::paused;
    source.capabilities = SystemNowPlayingControlPolicy::capabilities(sendFailures);
    source.bundleID = app;
    source.parentBundleID = state.parentBundleID;
    return source;
}

}  // namespace kelo::SystemNowPlayingMapper
