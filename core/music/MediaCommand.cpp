/*
 * Gives each MediaCommand a text name and fits a requested command to what a MediaSource can take.
 * resolve checks the source's capabilities through can(), and for a toggle also its playback
 * state. It returns either a command to send or nothing.
 */
#include "core/music/MediaCommand.hpp"

namespace kelo {

std::string toString(MediaCommand command) {
    switch (command) {
        case MediaCommand::play:
            return "play";
        case MediaCommand::pause:
            return "pause";
        case MediaCommand::togglePlayPause:
            return "togglePlayPause";
        case MediaCommand::next:
            return "next";
        case MediaCommand::previous:
            return "previous";
    }
    // Reached only for a value outside the enumerators; resolve below ends with the same kind of
    // fallback.
    return "play";
}

namespace MediaCommandPlanner {

std::optional<MediaCommand> resolve(MediaCommand requested, const MediaSource& source) {
    // Wraps the command in an optional only when the capability check passed.
    const auto when = [](bool allowed, MediaCommand command) -> std::optional<MediaCommand> {
        if (allowed) return command;
        return std::nullopt;
    };
    switch (requested) {
        case MediaCommand::play:
            return when(source.can(MediaCapability::play), MediaCommand::play);
        case MediaCommand::pause:
            return when(source.can(MediaCapability::pause), MediaCommand::pause);
        // A known state turns the toggle into the single command that changes it, needing only
        // that half's capability: playing becomes pause, and paused becomes play.
        case MediaCommand::togglePlayPause:
            switch (source.state) {
                case MediaPlaybackState::playing:
                    return when(source.can(MediaCapability::pause), MediaCommand::pause);
                case MediaPlaybackState::paused:
                    return when(source.can(MediaCapability::play), MediaCommand::play);
                case MediaPlaybackState::unknown:
                    // With the state unknown, the toggle is kept and both capabilities are
                    // required, since either half may be the one the source runs.
                    return when(source.can(MediaCapability::play) && source.can(MediaCapability::pause),
                                MediaCommand::togglePlayPause);
            }
            return std::nullopt;
        case MediaCommand::next:
            return when(source.can(MediaCapability::next), MediaCommand::next);
        case MediaCommand::previous:
            return when(source.can(MediaCapability::previous), MediaCommand::previous);
    }
    return std::nullopt;
}

}  // namespace MediaCommandPlanner

}  // namespace kelo
