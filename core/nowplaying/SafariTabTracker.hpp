#pragma once

#include "core/music/MediaSource.hpp"
#include "core/nowplaying/SafariReadingParser.hpp"
#include "core/support/Date.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kelo {

// One Safari tab across scans. The index and the host are part of it: a tab
// moved, opened before, or navigated to another host is a new tab.
struct SafariTabKey {
    std::int64_t window = 0;
    // Counted from 1, as the tab list reports it.
    std::int64_t index = 0;
    // Lower case, as the tab-list parser derived it.
    std::string host;

    // "safari:<window>:<index>:<host>", the id of the tab's source.
    std::string sourceID() const;

    bool operator==(const SafariTabKey&) const = default;
};

struct SafariTabKeyHash {
    std::size_t operator()(const SafariTabKey& key) const;
};

// One tab's reading in one scan.
struct SafariTabReading {
    SafariTabKey key;
    SafariTabPlayback playback = SafariTabPlayback::unreadable;
    std::string title;
    std::string artist;

    bool operator==(const SafariTabReading&) const = default;
};

// Turns each scan's readings into the Safari tab sources, remembering between
// scans when each tab last played, its last title and artist, and what was
// listed, so a paused tab stays for `retention` seconds and an unreadable one
// does not flicker out. The caller passes the time of each scan.
class SafariTabTracker {
public:
    explicit SafariTabTracker(double retention) : retention_(retention) {}

    double retention() const { return retention_; }
    void setRetention(double seconds) { retention_ = seconds; }

    // Forgets every tab; the retention stays.
    void reset();
    // The sources to publish, in the order of the readings that produced them.
    std::vector<MediaSource> update(const std::vector<SafariTabReading>& readings, Date now);

    // The source of one tab: the host stands in for an empty title; play and
    // pause, plus next on the video site.
    static MediaSource source(const SafariTabKey& key, const std::string& title, const std::string& artist,
                              MediaPlaybackState state);

private:
    using Info = std::pair<std::string, std::string>;  // title, artist

    double retention_;
    std::unordered_map<SafariTabKey, Date, SafariTabKeyHash> lastPlaying_;
    std::unordered_map<SafariTabKey, Info, SafariTabKeyHash> lastInfo_;
    std::unordered_set<SafariTabKey, SafariTabKeyHash> shown_;
};

}  // namespace kelo
