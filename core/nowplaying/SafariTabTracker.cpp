/*
 * Turns each scan's per-tab readings into media sources, and remembers across scans when each tab
 * last played, what it last showed and which tabs were listed. update takes one scan's readings;
 * lastPlaying_, lastInfo_ and shown_ carry state from one call to the next, and reset clears them.
 * Paused tabs stay listed only within the retention after their last playing reading. An
 * unreadable tab stays listed only if the previous call listed it.
 */
#include "core/nowplaying/SafariTabTracker.hpp"

#include "core/nowplaying/SafariHostPolicy.hpp"
#include "core/nowplaying/SafariScripts.hpp"
#include "core/text/NumberText.hpp"

#include <chrono>

namespace kelo {

std::string SafariTabKey::sourceID() const {
    // Window 10, index 2 and host a.com give "safari:10:2:a.com".
    return "safari:" + text::formatInteger(window) + ":" + text::formatInteger(index) + ":" + host;
}

std::size_t SafariTabKeyHash::operator()(const SafariTabKey& key) const {
    std::size_t seed = std::hash<std::string>{}(key.host);
    // Boost's combine: spreads the small integers across the word.
    for (const std::int64_t part : {key.window, key.index}) {
        seed ^= std::hash<std::int64_t>{}(part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}

namespace {

// This scan's keys, looked up without copying them out of the readings.
struct KeyRefHash {
    // The set in update holds pointers into the readings, valid only during that call; hashing and
    // comparing go through the pointed-to keys, so a map entry's key finds an equal reading key.
    std::size_t operator()(const SafariTabKey* key) const { return SafariTabKeyHash{}(*key); }
};
struct KeyRefEqual {
    bool operator()(const SafariTabKey* a, const SafariTabKey* b) const { return *a == *b; }
};

}  // namespace

void SafariTabTracker::reset() {
    lastPlaying_.clear();
    lastInfo_.clear();
    shown_.clear();
}

std::vector<MediaSource> SafariTabTracker::update(const std::vector<SafariTabReading>& readings, Date now) {
    std::vector<MediaSource> result;
    result.reserve(readings.size());
    std::unordered_set<const SafariTabKey*, KeyRefHash, KeyRefEqual> seen(readings.size() * 2);
    std::unordered_set<SafariTabKey, SafariTabKeyHash> listed(readings.size() * 2);
    for (const SafariTabReading& reading : readings) {
        const SafariTabKey& key = reading.key;
        seen.insert(&key);
        switch (reading.playback) {
            case SafariTabPlayback::playing:
                lastPlaying_[key] = now;
                lastInfo_[key] = Info{reading.title, reading.artist};
                result.push_back(source(key, reading.title, reading.artist, MediaPlaybackState::playing));
                listed.insert(key);
                break;
            case SafariTabPlayback::paused: {
                const auto played = lastPlaying_.find(key);
                // Equal to the retention is still listed.
                if (played == lastPlaying_.end() ||
                    !(std::chrono::duration<double>(now - played->second).count() <= retention_)) {
                    break;
                }
                Info info;
                const auto remembered = lastInfo_.find(key);
                // Each field falls back on its own: an empty title takes the remembered title even
                // when the artist is new.
                info.first = !reading.title.empty()          ? reading.title
                             : remembered != lastInfo_.end() ? remembered->second.first
                                                             : std::string();
                info.second = !reading.artist.empty()         ? reading.artist
                              : remembered != lastInfo_.end() ? remembered->second.second
                                                              : std::string();
                result.push_back(source(key, info.first, info.second, MediaPlaybackState::paused));
                lastInfo_[key] = std::move(info);
                listed.insert(key);
                break;
            }
            case SafariTabPlayback::noMedia:
                // No media leaves the tab out of the result but keeps its memory, since it was
                // seen.
                break;
            case SafariTabPlayback::unreadable: {
                // A tab listed by the last call is listed again as unknown, with the remembered
                // texts; since this adds it to listed, it stays while its readings remain
                // unreadable.
                if (shown_.count(key) == 0) break;
                const auto remembered = lastInfo_.find(key);
                const Info info = remembered != lastInfo_.end() ? remembered->second : Info{};
                result.push_back(source(key, info.first, info.second, MediaPlaybackState::unknown));
                listed.insert(key);
                break;
            }
        }
    }
    // Only a tab absent from this scan loses its memory.
    std::erase_if(lastPlaying_, [&](const auto& entry) { return seen.count(&entry.first) == 0; });
    std::erase_if(lastInfo_, [&](const auto& entry) { return seen.count(&entry.first) == 0; });
    // The next call's unreadable readings are checked against this scan's listed keys.
    shown_ = std::move(listed);
    return result;
}

MediaSource SafariTabTracker::source(const SafariTabKey& key, const std::string& title, const std::string& artist,
                                     MediaPlaybackState state) {
    MediaSource source;
    source.id = key.sourceID();
    source.kind = MediaSourceKind::safariTab;
    source.title = title.empty() ? key.host : title;
    // With artist "Band" and host a.com the subtitle is "Band · a.com"; without an artist it is
    // the host alone.
    source.subtitle = artist.empty() ? key.host : artist + " \u00B7 " + key.host;
    source.originName = "Safari \u00B7 " + key.host;
    source.state = state;
    source.capabilities = {MediaCapability::play, MediaCapability::pause};
    if (SafariHostPolicy::supportsNext(key.host)) source.capabilities.insert(MediaCapability::next);
    source.bundleID = std::string(SafariScripts::bundleID);
    source.parentBundleID = std::nullopt;
    source.host = key.host;
    return source;
}

}  // namespace kelo
