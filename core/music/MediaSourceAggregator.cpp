/*
 * Orders each update's sources for display and remembers, per id across calls, a first-sight
 * number and when play began and last happened. update forgets ids missing from the new list, then
 * creates or refreshes a record for every source. It then stable-sorts source indices with
 * precedes and rotates a listed pinned id to the front. records_ and nextOrder_ are the only
 * state, and reset empties both.
 */
#include "core/music/MediaSourceAggregator.hpp"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_set>

namespace kelo {

namespace {

using Record = MediaSourceAggregator::Record;

// Follows the declaration order of MediaPlaybackState; the return after the switch covers values
// outside the enumerators.
int rank(MediaPlaybackState state) {
    switch (state) {
        case MediaPlaybackState::playing:
            return 0;
        case MediaPlaybackState::paused:
            return 1;
        case MediaPlaybackState::unknown:
            return 2;
    }
    return 2;
}

// A playing source is keyed by the start of its current run and any other by its last moment of
// play, which stays empty for a source never seen playing.
std::optional<Date> keyDate(MediaPlaybackState state, const Record* record) {
    if (!record) return std::nullopt;
    return state == MediaPlaybackState::playing ? record->playingSince : record->lastPlayingAt;
}

bool precedes(const MediaSource& a, const Record* ra, const MediaSource& b, const Record* rb) {
    if (a.state != b.state) return rank(a.state) < rank(b.state);
    const std::optional<Date> da = keyDate(a.state, ra);
    const std::optional<Date> db = keyDate(b.state, rb);
    if (da && db) {
        // A later date leads, so a source that started at minute 1 goes ahead of one playing since
        // minute 0; a source with a date goes ahead of one without.
        if (*da != *db) return *da > *db;
    } else if (da || db) {
        return da.has_value();
    }
    constexpr int unseen = std::numeric_limits<int>::max();
    return (ra ? ra->order : unseen) < (rb ? rb->order : unseen);
}

}  // namespace

void MediaSourceAggregator::reset() {
    records_.clear();
    nextOrder_ = 0;
}

MediaSourceList MediaSourceAggregator::update(const std::vector<MediaSource>& sources,
                                              const std::optional<std::string>& pinnedID, Date now) {
    std::unordered_set<std::string_view> present;
    present.reserve(sources.size());
    for (const MediaSource& source : sources) present.insert(source.id);
    // Forgetting absent ids before the loop below makes a returning id get a fresh first-sight
    // number.
    std::erase_if(records_, [&](const auto& entry) { return present.count(entry.first) == 0; });

    for (const MediaSource& source : sources) {
        auto [it, isNew] = records_.try_emplace(source.id);
        Record& record = it->second;
        if (isNew) record.order = nextOrder_++;
        if (source.state == MediaPlaybackState::playing) {
            // A run keeps its start while the source stays playing; lastState starts as unknown,
            // so a new record begins its run at now.
            if (record.lastState != MediaPlaybackState::playing || !record.playingSince) record.playingSince = now;
            record.lastPlayingAt = now;
        } else {
            record.playingSince.reset();
        }
        record.lastState = source.state;
    }

    // The same id twice shares one record; every source still finds it.
    std::vector<const Record*> recordOf(sources.size());
    // at cannot miss because every id got a record above, and no insertion follows, so the
    // pointers stay valid through the sort.
    for (std::size_t i = 0; i < sources.size(); ++i) recordOf[i] = &records_.at(sources[i].id);
    std::vector<std::size_t> order(sources.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return precedes(sources[a], recordOf[a], sources[b], recordOf[b]);
    });

    MediaSourceList list;
    if (pinnedID && !order.empty()) {
        const auto pinned =
            std::find_if(order.begin(), order.end(), [&](std::size_t i) { return sources[i].id == *pinnedID; });
        if (pinned != order.end()) {
            // Moves only the first matching index in ranked order to the front; the rest keep
            // their ranked order.
            std::rotate(order.begin(), pinned, pinned + 1);
            list.isPinned = true;
        }
    }
    list.ordered.reserve(order.size());
    for (std::size_t i : order) list.ordered.push_back(sources[i]);
    return list;
}

}  // namespace kelo
