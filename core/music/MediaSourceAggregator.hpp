#pragma once

#include "core/music/MediaSource.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelo {

// Ranks sources across updates: playing before paused before unknown; among
// playing ones the latest start of play first, among the others the latest
// moment they were playing first; then first sight. A pinned source goes first.
class MediaSourceAggregator {
public:
    // What is remembered of a source present in the last update.
    struct Record {
        int order = 0;  // first-sight number (since it last reappeared)
        MediaPlaybackState lastState = MediaPlaybackState::unknown;
        std::optional<Date> playingSince;  // start of the current run of play
        std::optional<Date> lastPlayingAt;  // last update in which it played; kept after it stops

        bool operator==(const Record&) const = default;
    };

    void reset();

    // Updates the memory with the current sources and returns them ordered. A
    // source missing from one update is forgotten and comes back as new.
    MediaSourceList update(const std::vector<MediaSource>& sources, const std::optional<std::string>& pinnedID,
                           Date now);

    const std::unordered_map<std::string, Record>& records() const { return records_; }
    int nextOrder() const { return nextOrder_; }

    bool operator==(const MediaSourceAggregator&) const = default;

private:
    std::unordered_map<std::string, Record> records_;
    int nextOrder_ = 0;
};

}  // namespace kelo
