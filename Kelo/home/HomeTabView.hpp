#pragma once

#include "core/home/HomeClipboardPreview.hpp"
#include "core/home/HomeLyricSnippet.hpp"
#include "core/home/HomeTabPresentation.hpp"
#include "core/home/KeloHomeBento.hpp"
#include "core/modules/ModuleID.hpp"
#include "core/support/Date.hpp"
#include "Kelo/kit/KeloAnimation.hpp"

#include <functional>
#include <optional>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;

namespace kelo {

class ClipboardModel;
class CoverView;
class HomeAddShortcutButton;
class HomeBentoTile;
class HomePlayerControls;
class HomePlayerTint;
class HomeProgressHover;
class HomeShortcutButton;
class KeloShortcutStore;
class ModuleRegistry;
class MusicModel;

// What the Home tab shows and reaches: the shared models, and the app's
// services handed in by the owner.
struct HomeTabModels {
    MusicModel& music;
    ClipboardModel& clipboard;
    ModuleRegistry& registry;
    KeloShortcutStore& shortcuts;
    HomePlayerTint& tint;
    // The accessibility card shown above the tiles (it shows and hides
    // itself); none: no card.
    std::function<QWidget*(QWidget* parent)> makeAccessibilityCard;
    // Hands an http(s) link to the desktop's default browser.
    std::function<void(const std::string& url)> openLink;
    // The synced lyrics' clock.
    DateClock clock = currentDate;
};

// The Home dashboard: the accessibility card above a grid of tiles — the
// player (opens Música), the lyric lines (opens Música), the two newest
// clipboard entries (opens Clipboard) and the link shortcuts with the add
// tile. Everything comes from the observed models, so a change re-renders at
// once; switching the Music or Clipboard module off removes its tiles and the
// shortcuts take the bottom row alone. The synced lyrics re-read the clock
// every 0.25 s only while they are on screen; the player's tint is asked
// again only when the track or its artwork object changes. Main thread.
class HomeTabView final : public QWidget {
    Q_OBJECT
public:
    explicit HomeTabView(HomeTabModels models, QWidget* parent = nullptr);
    ~HomeTabView() override;

    // The add tile's action, and the tiles' way to another module.
    std::function<void()> onAddShortcut;
    std::function<void(const ModuleID& id)> onOpenTab;

    // --- what is shown (tests, pictures) --------------------------------------
    HomeBentoVisibility visibility() const { return visibility_; }
    HomeBentoTile* playerTile() const { return playerTile_; }
    HomeBentoTile* lyricsTile() const { return lyricsTile_; }
    HomeBentoTile* clipboardTile() const { return clipboardTile_; }
    QWidget* shortcutsArea() const { return shortcutsArea_; }
    QAbstractButton* colorPickerButton() const { return colorPicker_; }
    QWidget* accessibilityCard() const { return card_; }
    HomePlayerControls* playerControls() const { return controls_; }
    HomeProgressHover* progress() const { return progress_; }
    CoverView* fallbackCover() const { return cover_; }
    const HomePlayerContent& playerContent() const { return player_; }
    const HomeLyricsBody& lyricsBody() const { return lyricsBody_; }
    const std::optional<HomeLyricSnippet>& lyricSnippet() const { return snippet_; }
    const std::vector<HomeClipboardPreview::Row>& clipboardRows() const { return rows_; }
    std::optional<HomeEmptyState> clipboardEmptyState() const;
    const HomeShortcutArea& shortcutArea() const { return area_; }
    std::vector<HomeShortcutButton*> shortcutButtons() const;
    HomeAddShortcutButton* addShortcutButton() const { return addButton_; }
    bool isLyricsTimelineRunning() const { return timeline_.isActive(); }
    const std::string& tintIdentity() const { return tintIdentity_; }
    int tintRefreshCount() const { return tintRefreshes_; }
    // 0 … 1 through the artwork's fade after a change of identity (1 when none runs).
    double artworkFade() const { return artFade_.value(); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildPlayerTile();
    void buildLyricsTile();
    void buildClipboardTile();
    void updateVisibility();
    void updatePlayer();
    void updateArtwork();
    void updateLyrics();
    void tick();
    void updateTimeline();
    void updateClipboard();
    void rebuildShortcuts();
    void refreshTintIfNeeded();
    void paintPlayerBackdrop(QPainter& painter, const QRectF& bounds);
    void open(const ModuleID& id);
    bool reduceMotion() const;

    HomeTabModels m_;
    HomeBentoVisibility visibility_;
    HomePlayerContent player_;
    HomeLyricsBody lyricsBody_;
    std::optional<HomeLyricSnippet> snippet_;
    std::vector<HomeClipboardPreview::Row> rows_;
    HomeShortcutArea area_;
    std::string tintIdentity_;
    std::optional<std::string> refreshedIdentity_;
    int tintRefreshes_ = 0;
    QTimer timeline_;

    // The art drawn across the player's top, and the one fading out.
    QImage art_;
    QImage leavingArt_;
    std::string artIdentity_;
    KeloAnimatedValue artFade_{1};

    QPointer<QWidget> card_;
    QWidget* grid_ = nullptr;
    HomeBentoTile* playerTile_ = nullptr;
    QWidget* playerDisabled_ = nullptr;
    QWidget* playerBody_ = nullptr;
    CoverView* cover_ = nullptr;
    QWidget* titleLine_ = nullptr;
    QWidget* artistLine_ = nullptr;
    HomeProgressHover* progress_ = nullptr;
    HomePlayerControls* controls_ = nullptr;
    HomeBentoTile* lyricsTile_ = nullptr;
    QWidget* lyricsEmpty_ = nullptr;
    QWidget* lyricsLines_ = nullptr;
    HomeBentoTile* clipboardTile_ = nullptr;
    QWidget* clipboardHeader_ = nullptr;
    QAbstractButton* colorPicker_ = nullptr;
    QWidget* clipboardEmpty_ = nullptr;
    QWidget* clipboardRowsBox_ = nullptr;
    QWidget* shortcutsArea_ = nullptr;
    HomeAddShortcutButton* addButton_ = nullptr;
    QHBoxLayout* bottomRow_ = nullptr;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace kelo
