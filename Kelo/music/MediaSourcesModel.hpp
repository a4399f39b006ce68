#pragma once

#include "core/music/MediaCommand.hpp"
#include "core/music/MediaSource.hpp"
#include "core/music/MediaSourceAggregator.hpp"
#include "core/support/Date.hpp"
#include "Kelo/music/SafariMediaSource.hpp"

#include <memory>
#include <optional>
#include <QObject>
#include <QPointer>
#include <string>

namespace kelo {

class MusicModel;

// The ordered list of everything that plays or played (application players,
// the system's now-playing source, Safari tabs), the user's pin and the last
// command notice. Main thread only. Published values change only when they
// differ; the closed island reads the list's primary.
class MediaSourcesModel final : public QObject {
    Q_OBJECT
public:
    // `safari` is the Safari source this list joins and commands; owned here.
    explicit MediaSourcesModel(std::unique_ptr<SafariMediaSource> safari, DateClock clock = currentDate,
                               QObject* parent = nullptr);
    ~MediaSourcesModel() override;

    // --- published ----------------------------------------------------------
    const MediaSourceList& list() const { return list_; }
    const std::optional<std::string>& pinnedID() const { return pinnedID_; }
    const std::optional<std::string>& notice() const { return notice_; }
    // The notice the Music tab shows: ours, else the Safari source's while it is switched on.
    std::optional<std::string> shownNotice() const;

    SafariMediaSource& safari() const { return *safari_; }

    // Keeps a weak reference to the music model and routes the Safari
    // source's changes to its reselection.
    void attach(MusicModel* music);
    // Lists the music model's player sources and the Safari tabs, drops
    // duplicates, ranks them with the pin and publishes a changed list.
    void rebuild();
    // The same, with the music model's player sources already in hand.
    void rebuild(std::vector<MediaSource> playerSources);
    // Pins the source, or unpins it when it is the pin.
    void promote(const std::string& id);
    // The Music tab's unpin control.
    void clearPin();
    // The notice has had its day: a command went through, or the featured song changed.
    void clearNotice();
    // Sends the command to the listed source: Spotify and Music through the
    // music model's scripts, the system source through its reader, Safari tabs
    // through the Safari source; otherwise the unsupported notice.
    void perform(MediaCommand command, const std::string& id);
    // "fontes: …; primária: …; fixada pelo usuário: …; " and the Safari summary.
    std::string summary() const;

    // Publishes the list as given (tests and fixtures that stand in for the feeds).
    void setList(MediaSourceList list);

signals:
    void listChanged();
    void pinChanged();
    // Our notice or the Safari source's changed.
    void noticeChanged();
    // Any published change; what observers subscribe to.
    void changed();

private:
    void setPinned(std::optional<std::string> id);
    // `about` is the source the notice speaks of: it goes when that source does.
    void setNotice(std::optional<std::string> notice, std::optional<std::string> about = std::nullopt);
    void reselectOrRebuild();
    // The Safari source's notice while it is switched on.
    std::optional<std::string> safariNotice() const;

    std::unique_ptr<SafariMediaSource> safari_;
    DateClock clock_;
    MediaSourceList list_;
    std::optional<std::string> pinnedID_;
    std::optional<std::string> notice_;
    std::optional<std::string> noticeSourceID_;
    std::optional<std::string> safariNotice_;
    QPointer<MusicModel> music_;
    MediaSourceAggregator aggregator_;
};

}  // namespace kelo
