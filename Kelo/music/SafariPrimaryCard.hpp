#pragma once

#include "core/music/MediaSource.hpp"
#include "core/music/MusicOpenPlanner.hpp"
#include "core/nowplaying/SafariIndicatorState.hpp"

#include <functional>
#include <QWidget>

class QLabel;

namespace kelo {

class CoverTile;
class KeloIconButton;
class MediaSourcesModel;
class MusicCoverOpenButton;
class PlayPauseButton;
class SafariIndicatorButton;

// The Music tab's header while the featured source is a Safari tab: a cover
// tile that brings the tab (or Safari) forward, the tab's title and site, a
// state line with the Safari indicator, and play/pause and next when the tab
// takes them. Commands go to the sources model; the cover's action goes to
// `onOpenSource`. The tab hands in the source, the indicator state and its
// help-card flag again whenever they change; the cover's plan follows the
// Safari source by itself. Main thread only.
class SafariPrimaryCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr double coverSide = 72;

    SafariPrimaryCard(MediaSourcesModel& sources, MediaSource source, QWidget* parent = nullptr);

    void setSource(MediaSource source);
    const MediaSource& source() const { return source_; }
    void setIndicator(SafariIndicatorState state);
    // The Music tab's help-card flag, shown by the indicator.
    void setCardOpen(bool open);

    // "Tocando · YouTube", "Pausado · SoundCloud", "Estado desconhecido · …".
    static std::string stateLine(const MediaSource& source);
    // What a click on the cover opens now.
    const MusicOpenAction& plannedAction() const { return action_; }

    std::function<void(const MusicOpenAction&)> onOpenSource;

    SafariIndicatorButton* indicator() const { return indicator_; }
    MusicCoverOpenButton* coverButton() const { return cover_; }
    PlayPauseButton* playPauseButton() const { return playPause_; }
    KeloIconButton* nextButton() const { return next_; }

signals:
    // The indicator flipped the help-card flag.
    void cardOpenChanged(bool open);

private:
    void render();
    void plan();

    MediaSourcesModel& sources_;
    MediaSource source_;
    MusicOpenAction action_;
    CoverTile* tile_ = nullptr;
    MusicCoverOpenButton* cover_ = nullptr;
    QWidget* title_ = nullptr;
    QWidget* subtitle_ = nullptr;
    QWidget* state_ = nullptr;
    SafariIndicatorButton* indicator_ = nullptr;
    QWidget* controls_ = nullptr;
    PlayPauseButton* playPause_ = nullptr;
    KeloIconButton* next_ = nullptr;
};

}  // namespace kelo
