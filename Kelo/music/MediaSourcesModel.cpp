/*
 * Keeps the ordered list of media sources, the source the user pinned and the notice shown after a
 * command fails. rebuild merges the player sources from MusicModel with the Safari tab sources,
 * drops duplicates, clears a pin or notice whose source has left, and hands the result to
 * aggregator_ with the clock's time. promote and clearPin change the pin and then go through
 * MusicModel when one is attached, which rebuilds in turn. perform routes a command by source kind
 * to MusicModel, the Safari source or the system Now Playing provider. Each setter compares before
 * storing and emits its own signal plus changed only on a real change.
 */
#include "Kelo/music/MediaSourcesModel.hpp"

#include "core/music/MediaControlResult.hpp"
#include "core/music/MediaSourceDeduper.hpp"
#include "core/nowplaying/SystemNowPlayingControlPolicy.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/SafariMediaSource.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"

#include <algorithm>

namespace kelo {

namespace {

// Maps a command to the text that MusicModel::control receives; the return after the switch covers
// values outside the enum.
std::string verb(MediaCommand command) {
    switch (command) {
        case MediaCommand::play:
            return "play";
        case MediaCommand::pause:
            return "pause";
        case MediaCommand::togglePlayPause:
            return "playpause";
        case MediaCommand::next:
            return "next track";
        case MediaCommand::previous:
            return "previous track";
    }
    return "playpause";
}

}  // namespace

MediaSourcesModel::MediaSourcesModel(std::unique_ptr<SafariMediaSource> safari, DateClock clock, QObject* parent)
    : QObject(parent),
      safari_(std::move(safari)),
      clock_(std::move(clock)) {
    // The shown notice falls back to the Safari source's, and the Music tab's
    // Safari indicator reads its diagnosis: the source's changes are ours too.
    if (!safari_) return;
    // Records the current notice, so the first Safari change has a value to compare with.
    safariNotice_ = safariNotice();
    // On every Safari change, noticeChanged is emitted only if the Safari notice differs, while
    // changed is always emitted.
    connect(safari_.get(), &SafariMediaSource::changed, this, [this] {
        std::optional<std::string> now = safariNotice();
        if (now != safariNotice_) {
            safariNotice_ = std::move(now);
            emit noticeChanged();
        }
        emit changed();
    });
}

std::optional<std::string> MediaSourcesModel::safariNotice() const {
    // A disabled Safari source has no notice; safari_ must be non-null here.
    return safari_->isEnabled() ? safari_->notice() : std::nullopt;
}

MediaSourcesModel::~MediaSourcesModel() {
    // Clears the callback that attach installed on the Safari source.
    if (safari_) safari_->setOnChange(nullptr);
}

std::optional<std::string> MediaSourcesModel::shownNotice() const {
    // This model's own notice takes precedence over Safari's.
    if (notice_) return notice_;
    return safariNotice();
}

void MediaSourcesModel::attach(MusicModel* music) {
    music_ = music;
    // A Safari change leads to a reselect through MusicModel; the QPointer makes the callback do
    // nothing once this model is gone. safari_ is dereferenced here without a check.
    safari_->setOnChange([self = QPointer<MediaSourcesModel>(this)] {
        if (self) self->reselectOrRebuild();
    });
}

void MediaSourcesModel::reselectOrRebuild() {
    if (music_) {
        music_->reselectFeatured();  // which begins with rebuild()
    } else {
        rebuild();
    }
}

void MediaSourcesModel::rebuild() {
    // Without a MusicModel, only the Safari tabs are listed.
    rebuild(music_ ? music_->playerSources() : std::vector<MediaSource>{});
}

void MediaSourcesModel::rebuild(std::vector<MediaSource> sources) {
    const std::vector<MediaSource>& tabs = safari_->sources();
    // Safari tabs are appended after the player sources, and duplicates are then dropped: native
    // duplicates first, then Safari ones.
    sources.insert(sources.end(), tabs.begin(), tabs.end());
    sources = MediaSourceDeduper::dropSafariDuplicates(MediaSourceDeduper::dropNativeDuplicates(sources));
    const auto listed = [&sources](const std::string& id) {
        return std::any_of(sources.begin(), sources.end(), [&](const MediaSource& s) { return s.id == id; });
    };
    // Gone once is gone: a source that comes back is not pinned again.
    if (pinnedID_ && !listed(*pinnedID_)) setPinned(std::nullopt);
    // A notice about a source that left (a player that quit) goes with it.
    if (noticeSourceID_ && !listed(*noticeSourceID_)) setNotice(std::nullopt);
    // The aggregator orders the sources using the pin and the current time.
    setList(aggregator_.update(sources, pinnedID_, clock_()));
}

void MediaSourcesModel::promote(const std::string& id) {
    // Promoting the already pinned source unpins it, and in either case the old notice is cleared.
    setPinned(pinnedID_ == id ? std::nullopt : std::optional<std::string>(id));
    setNotice(std::nullopt);
    reselectOrRebuild();
}

void MediaSourcesModel::clearPin() {
    setPinned(std::nullopt);
    reselectOrRebuild();
}

void MediaSourcesModel::clearNotice() {
    setNotice(std::nullopt);
}

void MediaSourcesModel::perform(MediaCommand command, const std::string& id) {
    // Only sources in the current list can be controlled; an unknown id does nothing.
    const auto it =
        std::find_if(list_.ordered.begin(), list_.ordered.end(), [&](const MediaSource& s) { return s.id == id; });
    if (it == list_.ordered.end()) return;
    const MediaSource source = *it;
    const std::optional<MediaCommand> resolved = MediaCommandPlanner::resolve(command, source);
    // When the command cannot be resolved for this source, the unsupported notice is shown for it.
    if (!resolved) {
        setNotice(MediaControlResult::unsupported().userMessage(source.originName), source.id);
        return;
    }
    switch (source.kind) {
        case MediaSourceKind::spotify:
        case MediaSourceKind::music:
            setNotice(std::nullopt);
            if (music_) music_->control(verb(*resolved), source.id);
            return;
        case MediaSourceKind::safariTab:
            // Safari answers later through the callback, which ties the notice to the source's id
            // and asks for automation access when the result needs permission.
            safari_->perform(command, source.id,
                             [self = QPointer<MediaSourcesModel>(this), origin = source.originName,
                              id = source.id](MediaControlResult result) {
                                 if (!self) return;
                                 self->setNotice(result.userMessage(origin), id);
                                 if (result.kind() == MediaControlResult::Kind::needsPermission && self) {
                                     self->safari_->requestAutomation(nullptr);
                                 }
                             });
            return;
        case MediaSourceKind::generic:
            // A generic source always gets the unsupported notice.
            setNotice(MediaControlResult::unsupported().userMessage(source.originName), source.id);
            return;
        case MediaSourceKind::systemNowPlaying:
            setNotice(std::nullopt);
            if (!music_) return;
            // Next and previous go as track commands, and any other resolved command is sent as
            // play/pause.
            if (*resolved == MediaCommand::next) {
                music_->systemNowPlaying().sendTrackCommand(SystemNowPlayingControlPolicy::nextCommandID);
            } else if (*resolved == MediaCommand::previous) {
                music_->systemNowPlaying().sendTrackCommand(SystemNowPlayingControlPolicy::previousCommandID);
            } else {
                music_->systemNowPlaying().sendPlayPause();
            }
            return;
    }
}

// Builds a one-line diagnostic in Portuguese: counts per kind in kAllMediaSourceKinds order, the
// primary source's kind and state, whether a pin is set, and then the Safari source's own summary.
// With no sources, both the counts and the primary read "nenhuma".
std::string MediaSourcesModel::summary() const {
    std::vector<std::string> counts;
    for (MediaSourceKind kind : kAllMediaSourceKinds) {
        const auto n = std::count_if(list_.ordered.begin(), list_.ordered.end(),
                                     [kind](const MediaSource& s) { return s.kind == kind; });
        if (n > 0) counts.push_back(toString(kind) + "=" + std::to_string(n));
    }
    const std::optional<MediaSource> primary = list_.primary();
    return "fontes: " + (counts.empty() ? std::string("nenhuma") : text::join(counts, " ")) + "; primária: " +
           (primary ? toString(primary->kind) + ", " + toString(primary->state) : std::string("nenhuma")) +
           "; fixada pelo usuário: " + (pinnedID_ ? "sim" : "não") + "; " + safari_->summary();
}

void MediaSourcesModel::setList(MediaSourceList list) {
    // An equal list emits nothing.
    if (list == list_) return;
    list_ = std::move(list);
    emit listChanged();
    emit changed();
}

void MediaSourcesModel::setPinned(std::optional<std::string> id) {
    if (id == pinnedID_) return;
    pinnedID_ = std::move(id);
    emit pinChanged();
    emit changed();
}

void MediaSourcesModel::setNotice(std::optional<std::string> notice, std::optional<std::string> about) {
    // The source id is stored even when the text equals the current notice, so a repeated message
    // follows the new source; with no notice the id is cleared.
    noticeSourceID_ = notice ? std::move(about) : std::nullopt;
    if (notice == notice_) return;
    notice_ = std::move(notice);
    emit noticeChanged();
    emit changed();
}

}  // namespace kelo
