/*
 * Builds and keeps current the Home tab's bento. An optional accessibility card sits above a grid
 * row. The row holds the player tile and a column with the lyrics tile above the clipboard tile
 * and the shortcuts area. Model signals are connected once, kept in `connections_`, and cut in the
 * destructor. Each signal re-runs the update for its tile. The player tile takes its state from
 * `Home::player`, and its backdrop cross-fades artwork under a gradient. The tint is refreshed
 * only while the view is shown and the tint identity has changed. Synced lyrics are advanced by a
 * timer that runs only while the view is visible and `runsLyricsTimeline` allows it.
 */
#include "Kelo/home/HomeTabView.hpp"

#include "core/artwork/HomePaletteCache.hpp"
#include "core/artwork/HomePlayerPalette.hpp"
#include "core/clipboard/ColorHex.hpp"
#include "core/home/HomeGridInsets.hpp"
#include "core/home/HomePlayerFullBleed.hpp"
#include "core/home/HomeTilePresentation.hpp"
#include "core/text/DisplayText.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardTabView.hpp"
#include "Kelo/home/HomeBentoTile.hpp"
#include "Kelo/home/HomePlayerControls.hpp"
#include "Kelo/home/HomeProgressHover.hpp"
#include "Kelo/home/HomeShortcutButton.hpp"
#include "Kelo/home/HomeTileContent.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/music/CoverView.hpp"
#include "Kelo/music/HomePlayerTint.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicProgressRow.hpp"

#include <algorithm>
#include <cmath>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kelo {

namespace {

namespace B = KeloHomeBento;
namespace Home = HomeTabPresentation;

QColor tileWhite(double opacity) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}

QColor fromRGB(const CoverRGB& c, double alpha = 1) {
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                            static_cast<float>(alpha));
}

// Every kind maps to the case of the same name. A value outside the listed enumerators falls
// through to `notFound`.
HomeLyricsCase lyricsCase(LyricsUIState::Kind kind) {
    switch (kind) {
        case LyricsUIState::Kind::synced:
            return HomeLyricsCase::synced;
        case LyricsUIState::Kind::plain:
            return HomeLyricsCase::plain;
        case LyricsUIState::Kind::failed:
            return HomeLyricsCase::failed;
        case LyricsUIState::Kind::off:
            return HomeLyricsCase::off;
        case LyricsUIState::Kind::waiting:
            return HomeLyricsCase::waiting;
        case LyricsUIState::Kind::loading:
            return HomeLyricsCase::loading;
        case LyricsUIState::Kind::instrumental:
            return HomeLyricsCase::instrumental;
        case LyricsUIState::Kind::notFound:
            return HomeLyricsCase::notFound;
    }
    return HomeLyricsCase::notFound;
}

// Scaled pictures of the player's art, kept while their source and size stay.
struct ScaledArt {
    // The source image's `cacheKey`. Together with `pixels`, it decides whether `image` can be
    // reused.
    qint64 key = 0;
    QSize pixels;
    QImage image;
};

const QImage& scaledArt(ScaledArt& slot, const QImage& image, QSize pixels) {
    // The source is rescaled only when the image or the target pixel size changes, so repaints
    // during a fade reuse the scaled copy.
    if (slot.key != image.cacheKey() || slot.pixels != pixels) {
        slot = {image.cacheKey(), pixels, CoverView::aspectFilled(image, pixels)};
    }
    return slot.image;
}

}  // namespace

HomeTabView::HomeTabView(HomeTabModels models, QWidget* parent) : QWidget(parent), m_(std::move(models)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    artFade_.onChange = [this] {
        // Once the fade has settled at 1, the outgoing art is dropped, which ends its drawing and
        // frees it.
        if (!artFade_.isRunning() && artFade_.value() >= 1) leavingArt_ = QImage();
        if (playerTile_) playerTile_->update();
    };
    // `lyricsTickSeconds` is converted to whole milliseconds for QTimer.
    timeline_.setInterval(static_cast<int>(Home::lyricsTickSeconds * 1000));
    connect(&timeline_, &QTimer::timeout, this, &HomeTabView::tick);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, static_cast<int>(HomeGridInsets::tabTopPadding), 0, 0);
    column->setSpacing(static_cast<int>(B::gap));
    // The factory is optional and may return null. In that case nothing is added above the grid.
    if (m_.makeAccessibilityCard) {
        card_ = m_.makeAccessibilityCard(this);
        if (card_) column->addWidget(card_);
    }

    grid_ = new QWidget(this);
    grid_->setMinimumHeight(static_cast<int>(B::minGridHeight));
    auto* grid = new QHBoxLayout(grid_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(static_cast<int>(B::gap));
    // Stretch 1 gives the grid all the height left after the card.
    column->addWidget(grid_, 1);

    // The tiles are built before the connections and the first updates, which dereference them.
    // The tint connection also needs `playerTile_` to exist.
    buildPlayerTile();
    grid->addWidget(playerTile_, 1);

    auto* right = new QVBoxLayout();
    right->setSpacing(static_cast<int>(B::gap));
    buildLyricsTile();
    right->addWidget(lyricsTile_, 1);
    bottomRow_ = new QHBoxLayout();
    bottomRow_->setSpacing(static_cast<int>(B::gap));
    buildClipboardTile();
    bottomRow_->addWidget(clipboardTile_, 1);
    shortcutsArea_ = new QWidget(this);
    shortcutsArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    shortcutsArea_->setMinimumHeight(static_cast<int>(HomeShortcutLayout::minimumAreaHeight));
    auto* areaColumn = new QVBoxLayout(shortcutsArea_);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    areaColumn->setSpacing(static_cast<int>(HomeShortcutLayout::gap));
    bottomRow_->addWidget(shortcutsArea_, 1);
    right->addLayout(bottomRow_, 1);
    grid->addLayout(right, 1);

    MusicModel* music = &m_.music;
    // Each connection is stored so the destructor can cut exactly these. A track change refreshes
    // both the player and the lyrics.
    connections_ = {
        connect(music, &MusicModel::trackChanged, this,
                [this] {
                    updatePlayer();
                    updateLyrics();
                }),
        connect(music, &MusicModel::artworkChanged, this, &HomeTabView::updatePlayer),
        connect(music, &MusicModel::lyricsChanged, this, &HomeTabView::updateLyrics),
        connect(music, &MusicModel::settingsChanged, this, &HomeTabView::updateLyrics),
        connect(&m_.clipboard, &ClipboardModel::itemsChanged, this, &HomeTabView::updateClipboard),
        connect(&m_.clipboard, &ClipboardModel::settingsChanged, this, &HomeTabView::updateClipboard),
        connect(&m_.registry, &ModuleRegistry::revisionChanged, this, &HomeTabView::updateVisibility),
        connect(&m_.shortcuts, &KeloShortcutStore::userChanged, this, &HomeTabView::rebuildShortcuts),
        connect(&m_.tint, &HomePlayerTint::changed, playerTile_, qOverload<>(&QWidget::update)),
    };

    // `visibility_` is resolved first, so the `updateVisibility` call below sees no change and
    // triggers no rebuild or player update of its own. The explicit calls after it do the first
    // fill.
    visibility_ = HomeBentoVisibility::resolve(m_.registry.isEnabled(Home::musicModuleID),
                                               m_.registry.isEnabled(Home::clipboardModuleID));
    updateVisibility();
    updatePlayer();
    updateLyrics();
    updateClipboard();
    rebuildShortcuts();
}

HomeTabView::~HomeTabView() {
    // These are cut here, before members such as `timeline_` and the images are destroyed. The
    // QObject base would only disconnect after them.
    for (const auto& c : connections_) disconnect(c);
}

bool HomeTabView::reduceMotion() const {
    return KeloEnvironment::reduceMotion(this);
}

void HomeTabView::open(const ModuleID& id) {
    // The shell animates the change of tab (its spring, or a 0.1 s ease-out under Reduce Motion).
    if (onOpenTab) onOpenTab(id);
}

// --- player ---------------------------------------------------------------------

void HomeTabView::buildPlayerTile() {
    playerTile_ = new HomeBentoTile(
        std::string(Home::openMusicTitle), [this] { open(Home::musicModuleID); }, this);
    auto* content = playerTile_->content();

    // Both the disabled view and the body sit in the content, and `updatePlayer` shows exactly one
    // of them.
    auto* disabled = new HomeEmptyStateView(playerTile_);
    playerDisabled_ = disabled;
    content->addWidget(playerDisabled_, 1);

    playerBody_ = new QWidget(playerTile_);
    // The body ignores its preferred width, so a long title does not widen the tile.
    playerBody_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* body = new QVBoxLayout(playerBody_);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    cover_ = new CoverView("kelo", B::playerCoverHeight, playerBody_);
    body->addWidget(cover_, 0, Qt::AlignHCenter);
    body->addSpacing(8);
    body->addStretch(1);
    titleLine_ = new HomeTextLine(keloFont(B::playerTitleFontSize, QFont::DemiBold), Qt::white,
                                  B::playerTitleLineHeight, 1, playerBody_);
    body->addWidget(titleLine_);
    artistLine_ = new HomeTextLine(keloFont(B::playerArtistFontSize), tileWhite(B::fullBleedSecondaryOpacity),
                                   B::playerArtistLineHeight, 1, playerBody_);
    body->addWidget(artistLine_);
    body->addSpacing(static_cast<int>(B::playerTextToBarSpacing));
    progress_ = new HomeProgressHover(m_.music, Qt::white, tileWhite(B::fullBleedSecondaryOpacity), playerBody_);
    if (m_.clock) progress_->row()->setClock(m_.clock);
    body->addWidget(progress_);
    body->addSpacing(4);
    controls_ = new HomePlayerControls(playerBody_);
    // Only the model's address is captured, so commands go straight to it.
    controls_->onCommand = [music = &m_.music](const std::string& command) { music->control(command); };
    body->addWidget(controls_);
    content->addWidget(playerBody_, 1);
}

void HomeTabView::updatePlayer() {
    const auto& track = m_.music.track();
    const bool hasArtwork = !m_.music.artwork().isNull();
    // The presentation is computed from the track, from whether artwork exists, and from whether
    // Music is enabled.
    player_ = Home::player(track, hasArtwork, !visibility_.musicDisabled);

    playerDisabled_->setVisible(player_.disabled.has_value());
    playerBody_->setVisible(!player_.disabled.has_value());
    if (player_.disabled) static_cast<HomeEmptyStateView*>(playerDisabled_)->setState(*player_.disabled);
    // When no backdrop is wanted, an empty Backdrop is passed instead of a painting callback.
    playerTile_->setBackdrop(player_.showsBackdrop ? HomeBentoTile::Backdrop([this](QPainter& p, const QRectF& r) {
        paintPlayerBackdrop(p, r);
    })
                                                   : HomeBentoTile::Backdrop());

    // The body's fields are refreshed only while the body is shown. A hidden body keeps its last
    // texts until the next update.
    if (!player_.disabled) {
        cover_->setVisible(player_.coverSeed.has_value());
        if (player_.coverSeed) cover_->setSeed(*player_.coverSeed);
        auto* title = static_cast<HomeTextLine*>(titleLine_);
        // The player's texts may carry direction overrides or control characters: shown isolated, without them.
        title->setText(QString::fromStdString(text::isolatedForDisplay(player_.title)));
        title->setColor(player_.titleIsSecondary ? tileWhite(B::fullBleedSecondaryOpacity) : QColor(Qt::white));
        auto* artist = static_cast<HomeTextLine*>(artistLine_);
        artist->setVisible(player_.artist.has_value());
        artist->setText(player_.artist ? QString::fromStdString(text::isolatedForDisplay(*player_.artist)) : QString());
        progress_->setVisible(player_.showsProgress);
        // Without a track the row keeps its last track, but `refreshControl` still re-reads
        // whether seeks are taken.
        if (track) progress_->setTrack(*track);
        progress_->refreshControl();
        controls_->setPlaying(player_.isPlaying);
        controls_->setEnabled(player_.controlsEnabled);
    }
    // Art and tint are updated even when the player is disabled, so the backdrop and tint stay
    // current.
    updateArtwork();
    refreshTintIfNeeded();
}

void HomeTabView::updateArtwork() {
    const auto& track = m_.music.track();
    const QImage& artwork = m_.music.artwork();
    std::optional<std::string> artworkIdentity;
    // The artwork is identified by its cache key with an "image:" prefix. A null artwork leaves
    // the identity empty.
    if (!artwork.isNull()) artworkIdentity = "image:" + std::to_string(artwork.cacheKey());
    // Without a track, the palette key is built from three empty values.
    const std::string paletteKey =
        track ? HomePaletteCache::key(track->title, track->artist,
                                      track->album ? std::optional<std::string_view>(*track->album) : std::nullopt)
              : HomePaletteCache::key(std::nullopt, std::nullopt, std::nullopt);
    const std::string identity = Home::tintIdentity(paletteKey, artworkIdentity);
    // `tintIdentity_` is always updated, while `artIdentity_` gates only the fade below.
    tintIdentity_ = identity;
    if (identity == artIdentity_) return;
    artIdentity_ = identity;
    // A new identity fades the art in (ease-in-out 0.6 s; at once under Reduce Motion).
    const MotionCurve curve = Home::tintAnimation(reduceMotion());
    // A new identity with the same image, for example changed metadata, skips the fade and only
    // repaints.
    if (art_.cacheKey() != artwork.cacheKey() || art_.isNull() != artwork.isNull()) {
        // The outgoing art is kept only if there is a visible animation to show it leaving.
        leavingArt_ = isVisible() && curve.kind != MotionCurve::Kind::none ? art_ : QImage();
        art_ = artwork;
        // Going from no art to no art has nothing to fade, so the fade is settled at 1.
        if (leavingArt_.isNull() && art_.isNull()) {
            artFade_.setImmediately(1);
        } else {
            artFade_.setImmediately(0);
            // While hidden, the curve is `none`, so the fade settles without animating.
            artFade_.animateTo(1, isVisible() ? curve : MotionCurve::none());
        }
    }
    playerTile_->update();
}

void HomeTabView::refreshTintIfNeeded() {
    // The tint follows the tile while it is shown, whether or not Music is on.
    if (!isVisible() || refreshedIdentity_ == tintIdentity_) return;
    refreshedIdentity_ = tintIdentity_;
    ++tintRefreshes_;
    m_.tint.refresh(m_.music.track(), m_.music.artwork(), "");
}

void HomeTabView::paintPlayerBackdrop(QPainter& painter, const QRectF& bounds) {
    // The neutral base is painted first, so it shows through transparent art and below the art
    // area.
    painter.fillRect(bounds, fromRGB(HomePlayerBackdrop::neutralBase));
    const double fade = std::clamp(artFade_.value(), 0.0, 1.0);
    const bool showsArt = !art_.isNull() && fade > 0;
    // With the fade at 0.3, the leaving art draws at 0.7 and the new art at 0.3.
    const bool showsLeaving = !leavingArt_.isNull() && fade < 1;
    if (!showsArt && !showsLeaving) return;

    // The art covers the full width and only the top `artHeight` of the tile.
    const QRectF artRect(bounds.left(), bounds.top(), bounds.width(), HomePlayerFullBleed::artHeight(bounds.height()));
    // The target size is in device pixels, rounded up. For example, 300×200 points at ratio 2
    // gives 600×400.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(static_cast<int>(std::ceil(artRect.width() * ratio)),
                       static_cast<int>(std::ceil(artRect.height() * ratio)));
    // These slots are shared by every HomeTabView painting on this thread, one for the current art
    // and one for the leaving art.
    static thread_local ScaledArt current, leaving;
    const double base = painter.opacity();
    painter.save();
    // The clip keeps the aspect-filled art inside the art rect.
    painter.setClipRect(artRect, Qt::IntersectClip);
    if (showsLeaving) {
        painter.setOpacity(base * (1 - fade));
        painter.drawImage(artRect, scaledArt(leaving, leavingArt_, pixels));
    }
    if (showsArt) {
        painter.setOpacity(base * fade);
        painter.drawImage(artRect, scaledArt(current, art_, pixels));
    }
    painter.restore();

    // The art fades into a dark lower part the text sits on.
    const double level = HomePlayerFullBleed::baseWhite;
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    // The stops come from HomePlayerFullBleed, all in the same grey level with their own
    // opacities.
    for (const auto& stop : HomePlayerFullBleed::stops) {
        gradient.setColorAt(stop.location,
                            QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level),
                                             static_cast<float>(level), static_cast<float>(stop.opacity)));
    }
    // Position 0 is set to full transparency, so the top of the gradient leaves the art uncovered.
    gradient.setColorAt(
        0, QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level), 0));
    painter.save();
    // The gradient stays full while the new art shows. With only leaving art, it fades out with
    // it: at fade 0.3 it draws at 0.7.
    painter.setOpacity(base * (showsArt ? 1.0 : 1 - fade));
    painter.fillRect(bounds, gradient);
    painter.restore();
}

// --- lyrics -----------------------------------------------------------------------

void HomeTabView::buildLyricsTile() {
    lyricsTile_ = new HomeBentoTile(
        std::string(Home::openMusicTitle), [this] { open(Home::musicModuleID); }, this);
    auto* content = lyricsTile_->content();
    content->setSpacing(4);
    content->addWidget(homeTileLabel(Home::lyricsLabel, lyricsTile_));
    lyricsEmpty_ = new HomeEmptyStateView(lyricsTile_);
    content->addWidget(lyricsEmpty_, 1);
    lyricsLines_ = new HomeLyricLinesView(lyricsTile_);
    content->addWidget(lyricsLines_, 1);
}

void HomeTabView::updateLyrics() {
    const auto& track = m_.music.track();
    const LyricsUIState& lyrics = m_.music.lyrics();
    // The body kind is chosen from whether there is a track and from the lyrics case.
    lyricsBody_ = Home::lyricsBody(track.has_value(), lyricsCase(lyrics.kind));
    const bool empty = lyricsBody_.kind == HomeLyricsBody::Kind::empty;
    lyricsEmpty_->setVisible(empty);
    lyricsLines_->setVisible(!empty);
    if (empty) {
        static_cast<HomeEmptyStateView*>(lyricsEmpty_)->setState(*lyricsBody_.empty);
        // With no snippet left, the next plain or synced snippet always differs and is shown.
        snippet_.reset();
    } else if (lyricsBody_.kind == HomeLyricsBody::Kind::plain) {
        snippet_ = HomeLyricSnippet::plain(lyrics.text);
        static_cast<HomeLyricLinesView*>(lyricsLines_)->show(*snippet_);
    }
    updateTimeline();
}

void HomeTabView::updateTimeline() {
    const bool synced = lyricsBody_.kind == HomeLyricsBody::Kind::synced;
    // The timer runs only while this view is visible, besides the presentation's own rule.
    const bool run = isVisible() && Home::runsLyricsTimeline(m_.music.track().has_value(),
                                                          lyricsCase(m_.music.lyrics().kind), visibility_.showLyrics);
    if (synced) tick();  // the lines of now, whether or not the clock runs
    if (run && !timeline_.isActive()) {
        timeline_.start();
    } else if (!run) {
        timeline_.stop();
    }
}

void HomeTabView::tick() {
    const LyricsUIState& lyrics = m_.music.lyrics();
    // This is a no-op unless the lyrics are synced and a track exists. It is safe to call from the
    // timer after the lyrics change.
    if (lyrics.kind != LyricsUIState::Kind::synced || !m_.music.track()) return;
    // The position comes from the injected clock when set, otherwise from the current date, with
    // the model's lyrics offset applied.
    const double position = HomeLyricSnippet::syncedPosition(m_.music.track(), m_.clock ? m_.clock() : currentDate(),
                                                             m_.music.lyricsOffsetMs());
    HomeLyricSnippet snippet = HomeLyricSnippet::synced(lyrics.document, position);
    // An unchanged snippet is not shown again, so most ticks do no layout work.
    if (snippet_ == snippet) return;
    snippet_ = std::move(snippet);
    static_cast<HomeLyricLinesView*>(lyricsLines_)->show(*snippet_);
}

// --- clipboard --------------------------------------------------------------------

void HomeTabView::buildClipboardTile() {
    clipboardTile_ = new HomeBentoTile(
        std::string(Home::openClipboardTitle), [this] { open(Home::clipboardModuleID); }, this);
    auto* content = clipboardTile_->content();
    content->setSpacing(4);
    clipboardHeader_ = new QWidget(clipboardTile_);
    // The header is exactly as tall as the eyedropper button.
    clipboardHeader_->setFixedHeight(static_cast<int>(ColorHex::homeButtonSize));
    auto* header = new QHBoxLayout(clipboardHeader_);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(4);
    header->addWidget(homeTileLabel(Home::clipboardLabel, clipboardHeader_), 1);
    // The eyedropper keeps its own clicks; the rest of the header opens the tab.
    colorPicker_ = ColorPickerButton::make(m_.clipboard, ColorHex::homeButtonSize, clipboardHeader_);
    header->addWidget(colorPicker_, 0, Qt::AlignVCenter);
    content->addWidget(clipboardHeader_);
    clipboardEmpty_ = new HomeEmptyStateView(clipboardTile_);
    content->addWidget(clipboardEmpty_, 1);
    clipboardRowsBox_ = new QWidget(clipboardTile_);
    // The rows let clicks pass through to the tile, which opens the Clipboard tab.
    clipboardRowsBox_->setAttribute(Qt::WA_TransparentForMouseEvents);
    clipboardRowsBox_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* rows = new QVBoxLayout(clipboardRowsBox_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    content->addWidget(clipboardRowsBox_, 1);
}

std::optional<HomeEmptyState> HomeTabView::clipboardEmptyState() const {
    // The empty state shows only when there are no rows. The pause setting picks which empty state
    // is used.
    if (!rows_.empty()) return std::nullopt;
    return Home::clipboardEmptyState(m_.clipboard.paused());
}

void HomeTabView::updateClipboard() {
    auto rows = HomeClipboardPreview::latest(m_.clipboard.items(), B::maxClipboardRows);
    // `same` is never true for an empty list, so an empty preview always rebuilds down to a lone
    // stretch.
    const bool same = rows == rows_ && !rows.empty();
    rows_ = std::move(rows);
    const auto empty = clipboardEmptyState();
    // Visibility and the empty state are applied even when the rows are unchanged, because a
    // settings change can alter the paused state.
    clipboardEmpty_->setVisible(empty.has_value());
    clipboardRowsBox_->setVisible(!empty);
    if (empty) static_cast<HomeEmptyStateView*>(clipboardEmpty_)->setState(*empty);
    if (same) return;
    auto* layout = static_cast<QVBoxLayout*>(clipboardRowsBox_->layout());
    // Taking item 0 until none remain also removes the stretch added at the end of the last
    // rebuild.
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Hidden at once: the deletion waits for the event loop.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const auto& row : rows_) layout->addWidget(new HomeClipboardRowView(row, clipboardRowsBox_));
    // The trailing stretch keeps the rows packed at the top.
    layout->addStretch(1);
}

// --- shortcuts --------------------------------------------------------------------

void HomeTabView::rebuildShortcuts() {
    // The area is computed from the user's shortcuts and from whether the area spans the full
    // width.
    area_ = Home::shortcutArea(m_.shortcuts.user(), visibility_.shortcutsFullWidth());
    auto* column = static_cast<QVBoxLayout*>(shortcutsArea_->layout());
    // Each row is a nested layout, so its cells are emptied first. Deleting a layout does not
    // delete its widgets.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QLayout* row = item->layout()) {
            while (QLayoutItem* cell = row->takeAt(0)) {
                if (QWidget* w = cell->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete cell;
            }
        }
        // For a row, this item is the row layout itself, so this deletes the row.
        delete item;
    }
    // The previous add button is scheduled for deletion above, so the pointer is cleared before
    // the new layout is built.
    addButton_ = nullptr;
    for (const auto& cells : area_.layout.rows) {
        auto* row = new QHBoxLayout();
        row->setSpacing(static_cast<int>(HomeShortcutLayout::gap));
        for (const HomeShortcutCell& cell : cells) {
            QWidget* button = nullptr;
            if (cell.kind == HomeShortcutCell::Kind::add) {
                addButton_ = new HomeAddShortcutButton(
                    [this] {
                        if (onAddShortcut) onAddShortcut();
                    },
                    shortcutsArea_);
                button = addButton_;
            } else {
                // `at` checks the cell's index against the area's shortcuts.
                button = new HomeShortcutButton(area_.shortcuts.at(static_cast<std::size_t>(cell.index)), m_.openLink,
                                                shortcutsArea_);
            }
            row->addWidget(button, 1);
        }
        column->addLayout(row, 1);
    }
}

// Walks only the current rows. Buttons pending deletion have already been taken out of the layout,
// and the add button fails the cast.
std::vector<HomeShortcutButton*> HomeTabView::shortcutButtons() const {
    std::vector<HomeShortcutButton*> buttons;
    auto* column = shortcutsArea_->layout();
    for (int i = 0; i < column->count(); ++i) {
        QLayout* row = column->itemAt(i)->layout();
        if (!row) continue;
        for (int j = 0; j < row->count(); ++j) {
            if (auto* b = qobject_cast<HomeShortcutButton*>(row->itemAt(j)->widget())) buttons.push_back(b);
        }
    }
    return buttons;
}

// --- visibility and lifetime ------------------------------------------------------

void HomeTabView::updateVisibility() {
    const HomeBentoVisibility wanted = HomeBentoVisibility::resolve(m_.registry.isEnabled(Home::musicModuleID),
                                                                    m_.registry.isEnabled(Home::clipboardModuleID));
    // Both changes are measured against the old visibility before it is overwritten.
    const bool widthChanged = wanted.shortcutsFullWidth() != visibility_.shortcutsFullWidth();
    const bool musicChanged = wanted.musicDisabled != visibility_.musicDisabled;
    visibility_ = wanted;
    lyricsTile_->setVisible(visibility_.showLyrics);
    clipboardTile_->setVisible(visibility_.showClipboard);
    // The rebuild is skipped while the area is still empty, as during construction.
    if (widthChanged && shortcutsArea_->layout()->count() > 0) rebuildShortcuts();
    // `playerBody_` is checked, so the player is only updated once its tile has been built.
    if (musicChanged && playerBody_) updatePlayer();
    // Whether lyrics show affects whether the timer runs.
    updateTimeline();
}

void HomeTabView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A tint change that was deferred while hidden is applied now, and the lyrics timer may start.
    refreshTintIfNeeded();
    updateTimeline();
}

void HomeTabView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The timer stops on hide. `updateTimeline` also declines to start it while hidden.
    timeline_.stop();
}

}  // namespace kelo
