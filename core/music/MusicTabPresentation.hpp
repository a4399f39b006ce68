#pragma once

#include "core/home/LyricsLineWindow.hpp"
#include "core/lyrics/LyricsDocument.hpp"
#include "core/lyrics/LyricsUIState.hpp"
#include "core/music/AutomationState.hpp"
#include "core/music/MediaSource.hpp"
#include "core/music/MusicEmptyState.hpp"
#include "core/music/NowPlayingTrack.hpp"
#include "core/nowplaying/SafariIndicatorState.hpp"
#include "core/support/Date.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The kit's text colours, named here so the decisions can say which one.
enum class MusicTextTone { primary, secondary, tertiary, orange };

// What the Music tab shows, decided without pixels: which of its slots
// appear, their texts, their buttons and whether those act. The view reads
// the models, asks these functions and only draws the answers.
namespace MusicTabPresentation {

// --- the column's slots ------------------------------------------------------------

// The top of the tab: the Safari tab's card, the playing track, or why nothing plays.
enum class Featured { safariCard, trackHeader, emptyState };

struct SlotsInput {
    bool hasTrack = false;
    // The source list's first source.
    std::optional<MediaSource> primary;
    SafariIndicatorState safariIndicator = SafariIndicatorState::hidden;
    // The user opened the Safari help card and has not closed it.
    bool safariCardRequested = false;
    bool hasSystemNotice = false;
    std::size_t playersLackingPermission = 0;
    bool hasStatusMessage = false;
};

struct Slots {
    Featured featured = Featured::emptyState;
    // "Safari" and its indicator under the empty state.
    bool safariRow = false;
    bool safariHelpCard = false;
    bool systemNotice = false;
    bool permissionList = false;
    bool statusMessage = false;
    // The lyrics area; a spacer takes its place under a Safari tab's card.
    bool lyrics = true;

    bool operator==(const Slots&) const = default;
};

// A Safari tab as the primary source takes the place of the header, the
// permission list and the lyrics; the sources, the notices and the status stay.
Slots columnSlots(const SlotsInput& input);
bool isSafariPrimary(const std::optional<MediaSource>& primary);

// --- the track header ------------------------------------------------------------

// The pieces a player sent are display text: isolated, without control
// characters (text::isolatedForDisplay), so a right-to-left override in one
// cannot turn what stands beside it.
struct TrackText {
    std::string title;
    // The artist, then " · " and the album when there is one.
    std::string artistLine;
    // "Tocando · Spotify", "Pausado · ?".
    std::string stateLine;

    bool operator==(const TrackText&) const = default;
};

// "Spotify", "Música", else the system's name for the application.
std::string playerName(std::string_view bundleID);
TrackText trackText(const NowPlayingTrack& track);

enum class TransportKind { none, player, system };

struct TransportButton {
    bool enabled = true;
    double opacity = 1;  // 0.35 when it cannot act
    std::string accessibleName;
    std::string toolTip;

    bool operator==(const TransportButton&) const = default;
};

struct Transport {
    TransportKind kind = TransportKind::none;
    bool isPlaying = false;
    // The system source the buttons command.
    std::string sourceID;
    TransportButton previous;
    TransportButton playPause;
    TransportButton next;

    bool operator==(const Transport&) const = default;
};

// Spotify and Music get their own commands; otherwise the system source
// featured gets the adapter's, each offered only with its capability;
// otherwise there are no buttons.
Transport transport(bool canControl, const std::optional<NowPlayingTrack>& track,
                    const std::optional<MediaSource>& featuredSystemSource, int sendFailures);

// --- nothing playing -------------------------------------------------------------------

struct EmptyState {
    std::string symbol;
    std::string title;
    std::string detail;
    std::optional<std::string> actionTitle;
    // The player the action asks about.
    std::optional<std::string> actionBundleID;

    bool operator==(const EmptyState&) const = default;
};

EmptyState emptyState(const MusicEmptyReason& reason);

// --- permissions -------------------------------------------------------------------------

inline constexpr std::string_view permissionExplanation =
    "Para ver a posição exata e controlar play/pause/próxima, o Kelo precisa de uma resposta do player pelo "
    "barramento de sessão (MPRIS).";
// The empty state's detail while an open player has not answered.
inline constexpr std::string_view unansweredDetail =
    "O Kelo fala com os players pelo barramento de sessão (MPRIS), e este ainda não respondeu. Toque abaixo para "
    "tentar de novo.";

struct PermissionButton {
    std::string bundleID;
    std::string title;

    bool operator==(const PermissionButton&) const = default;
};

// One button per running player without Automation, while a track shows
// (the empty state asks by itself) and no Safari tab's card stands there.
std::vector<PermissionButton> permissionButtons(bool hasTrack, bool safariPrimary,
                                                const std::vector<PlayerStatus>& lackingPermission);

enum class PermissionAction {
    openAutomationPane,  // the user refused: only the system settings can change it
    scheduleAutomation,  // ask (or check) through the music model's probe policy
};
PermissionAction permissionAction(const AutomationState& automation);

// --- notices ---------------------------------------------------------------------------

struct SystemNotice {
    std::string text;
    // The way to the Safari tab reading, offered while it is off.
    std::optional<std::string> linkTitle;

    bool operator==(const SystemNotice&) const = default;
};

std::optional<SystemNotice> systemNotice(const std::optional<std::string>& notice, bool safariEnabled);

// --- lyrics ------------------------------------------------------------------------------

enum class LyricsBody { nothing, note, failed, plain, synced };

struct LyricsPlan {
    LyricsBody body = LyricsBody::nothing;
    // The short note (failed: the model's message; plain: the header note).
    std::string note;
    MusicTextTone noteTone = MusicTextTone::tertiary;
    // "Tentar de novo" under a failed lookup.
    std::optional<std::string> buttonTitle;
    // The whole text of plain lyrics.
    std::string text;

    bool operator==(const LyricsPlan&) const = default;
};

LyricsPlan lyrics(const LyricsUIState& state);

// The lyrics timeline re-reads the clock this often while synced lines show.
inline constexpr double lyricsTickSeconds = 0.25;

// The playback position at `at`: the reference position, advancing only
// while playing, never below 0 and never past a positive duration. 0 without a track.
double lyricsElapsed(const std::optional<NowPlayingTrack>& track, Date at);

struct SyncedLines {
    std::optional<std::size_t> index;
    LyricsLineWindow::Lines lines;

    bool operator==(const SyncedLines&) const = default;
};

// The lines around the position at `at`, moved by the user's offset (clamped
// to ±10 s); "♪" before the first line, with the first line as the next.
SyncedLines syncedLines(const LyricsDocument& document, const std::optional<NowPlayingTrack>& track, Date at,
                        std::int64_t offsetMilliseconds);

// --- other sources ------------------------------------------------------------------------

struct SourceRow {
    std::string id;
    // The kind's symbol, drawn when the row has no cover.
    std::string kindSymbol;
    bool showsArtwork = false;
    // Display text, like TrackText's pieces.
    std::string title;
    // The origin, then " · " and the subtitle when there is one.
    std::string detail;
    // "waveform" while playing, "questionmark.circle" in an unknown state, none while paused.
    std::optional<std::string> stateSymbol;
    MusicTextTone stateTone = MusicTextTone::secondary;
    std::string accessibleName;
    // The round play/pause button, when the source can play or pause.
    bool showsPlayPause = false;
    std::string playPauseSymbol;
    std::string playPauseAccessibleName;

    bool operator==(const SourceRow&) const = default;
};

std::string kindSymbol(MediaSourceKind kind);
// `showsArtwork`: the row is the featured track's source and a cover is shown.
SourceRow sourceRow(const MediaSource& source, bool showsArtwork);

struct SourcesSectionInput {
    MediaSourceList list;
    // The music model's feed key of the featured track ("system:mpv", a player's id).
    std::optional<std::string> featuredSourceID;
    bool hasArtwork = false;
    std::optional<std::string> shownNotice;
    int sendFailures = 0;
};

struct SourcesSection {
    // "Outras fontes" with its rows: while there are other sources or a pin.
    bool showsList = false;
    bool showsUnpin = false;
    std::vector<SourceRow> rows;
    std::optional<std::string> notice;
    // One note however many system sources are listed after the primary.
    std::optional<std::string> systemNote;

    bool operator==(const SourcesSection&) const = default;
};

inline constexpr std::string_view otherSourcesTitle = "Outras fontes";
inline constexpr std::string_view unpinTitle = "Soltar fixação";
inline constexpr std::string_view unpinAccessibleName = "Soltar a fonte fixada";

SourcesSection sourcesSection(const SourcesSectionInput& input);

}  // namespace MusicTabPresentation

}  // namespace kelo
