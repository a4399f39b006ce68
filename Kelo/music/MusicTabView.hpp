#pragma once

#include "core/music/MediaSource.hpp"
#include "core/music/MusicHeaderLayout.hpp"
#include "core/music/MusicOpenPlanner.hpp"
#include "core/music/MusicTabPresentation.hpp"
#include "core/nowplaying/SafariIndicatorState.hpp"
#include "Kelo/kit/KeloAnimation.hpp"

#include <functional>
#include <optional>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

class QAbstractScrollArea;
class QLabel;
class QVBoxLayout;

namespace kelo {

class EmptyStateView;
class KeloPillButton;
class MediaSourcesSection;
class MusicLyricsView;
class MusicModel;
class MusicNoticeLabel;
class MusicTextButton;
class MusicTrackHeader;

// What the tab hands the Safari views when it makes one of them.
struct MusicTabSafariContext {
    MusicModel& model;
    SafariIndicatorState indicator = SafariIndicatorState::hidden;
    // Whether the help card is asked for now.
    bool helpCardRequested = false;
    // Flips the help card's request (the indicator button's click).
    std::function<void()> toggleHelpCard;
    // Closes the help card.
    std::function<void()> closeHelpCard;
    // A click on a cover: the module opens the source.
    std::function<void(const MusicOpenAction&)> onOpenSource;
};

// The Safari tab reading's views, built elsewhere and placed by the tab.
// Each member may be empty: the tab then shows nothing in that place.
struct MusicTabSafariViews {
    // The indicator from the reading's switch and diagnosis (hidden when empty).
    std::function<SafariIndicatorState(MusicModel&)> indicator;
    // The card that stands in the header's place while a Safari tab is the primary source.
    std::function<QWidget*(const MediaSource& primary, const MusicTabSafariContext&, QWidget* parent)> primaryCard;
    // The indicator button beside the state line and under the empty state.
    std::function<QWidget*(const MusicTabSafariContext&, QWidget* parent)> indicatorButton;
    // The help card, shown while asked for and the indicator is not hidden.
    std::function<QWidget*(const MusicTabSafariContext&, QWidget* parent)> helpCard;
};

// The Music tab: one column with the featured player (or the Safari tab's
// card, or why nothing plays), the Safari help card, the other sources, the
// system reader's notice, the permission buttons, the status message and
// the lyrics. It keeps no copy of the models' data: each change of a model
// is read again and only what differs is redrawn. Its two timers (progress
// and lyrics) run only while it is visible. Main thread only.
class MusicTabView final : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onOpenMusicSettings;
        std::function<void(const MusicOpenAction&)> onOpenSource;
    };

    MusicTabView(MusicModel& model, Callbacks callbacks, MusicTabSafariViews safari = {}, QWidget* parent = nullptr);
    ~MusicTabView() override;

    // Reads the models and shows what changed.
    void refresh();

    const MusicTabPresentation::Slots& columnSlots() const { return slots_; }
    // The last measured width of the header row (0 before the first).
    double coverRowWidth() const;
    std::optional<MusicHeaderPlan> headerPlan() const;
    bool safariCardRequested() const { return safariCardOpen_; }
    void setSafariCardRequested(bool requested);

    MusicTrackHeader* header() const { return header_; }
    EmptyStateView* emptyState() const { return empty_; }
    QWidget* safariPrimaryCard() const { return safariCard_; }
    QWidget* safariHelpCard() const { return helpCard_; }
    MediaSourcesSection* sourcesSection() const { return sources_; }
    QWidget* systemNoticeBlock() const { return noticeBlock_; }
    QLabel* systemNoticeLabel() const { return noticeText_; }
    MusicTextButton* safariSettingsLink() const { return noticeLink_; }
    QWidget* permissionBlock() const { return permissionBlock_; }
    const std::vector<KeloPillButton*>& permissionButtons() const { return permissionButtons_; }
    MusicNoticeLabel* statusLabel() const { return status_; }
    MusicLyricsView* lyricsView() const { return lyrics_; }
    // Whether the scroll around the tab keeps the current lyric line in sight:
    // until the user scrolls by hand, then again from the next song.
    bool followsLyrics() const { return followsLyrics_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MusicTabSafariContext safariContext();
    void permissionAction(const std::string& bundleID);
    void refreshFeatured(const std::optional<MediaSource>& primary, SafariIndicatorState indicator);
    void refreshEmptyState(SafariIndicatorState indicator);
    void refreshPermissions(const std::vector<MusicTabPresentation::PermissionButton>& buttons);
    void refreshHelpCard(SafariIndicatorState indicator);
    void helpFadeStep();
    // The scroll area the shell put the tab in, if any.
    QAbstractScrollArea* enclosingScroll();
    void scheduleLyricsFollow();
    // Scrolls the least that shows the current and next synced lines.
    void followLyrics();

    QPointer<MusicModel> model_;
    Callbacks callbacks_;
    MusicTabSafariViews safari_;
    bool safariCardOpen_ = false;
    MusicTabPresentation::Slots slots_;

    QVBoxLayout* column_ = nullptr;
    QWidget* featured_ = nullptr;
    QVBoxLayout* featuredColumn_ = nullptr;
    MusicTrackHeader* header_ = nullptr;
    QWidget* emptyBlock_ = nullptr;
    EmptyStateView* empty_ = nullptr;
    std::optional<MusicTabPresentation::EmptyState> emptyShown_;
    QWidget* emptySafariRow_ = nullptr;
    QWidget* emptySafariButton_ = nullptr;
    std::optional<SafariIndicatorState> emptySafariState_;
    QWidget* safariCard_ = nullptr;
    std::optional<MediaSource> safariCardSource_;
    std::optional<SafariIndicatorState> safariCardState_;
    QWidget* helpCard_ = nullptr;
    // The help card fades in and out; the one fading out is deleted at the end.
    KeloAnimatedValue helpFade_{0};
    QPointer<QWidget> leavingHelpCard_;
    MediaSourcesSection* sources_ = nullptr;
    QWidget* noticeBlock_ = nullptr;
    QLabel* noticeText_ = nullptr;
    MusicTextButton* noticeLink_ = nullptr;
    QWidget* permissionBlock_ = nullptr;
    std::vector<KeloPillButton*> permissionButtons_;
    std::vector<MusicTabPresentation::PermissionButton> permissionsShown_;
    MusicNoticeLabel* status_ = nullptr;
    MusicLyricsView* lyrics_ = nullptr;
    QWidget* spacer_ = nullptr;
    QPointer<QAbstractScrollArea> scroll_;
    QPointer<QWidget> watchedCurrentLine_;
    QPointer<QWidget> watchedNextLine_;
    bool followsLyrics_ = true;
    bool followPending_ = false;
    // The song the follow belongs to: a new one follows again.
    std::optional<std::string> followedSong_;
};

}  // namespace kelo
