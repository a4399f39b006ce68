/*
 * Decides what the Music tab shows as plain values: which slots appear, their texts, symbols,
 * tones and button states. Each function maps a piece of model state (a source, a track, an empty
 * reason, a lyrics state) to a small struct, and keeps no state between calls. The view calls them
 * in any order and draws the answers. Player texts go through text::isolatedForDisplay wherever
 * they are shown, while accessibility names use the raw texts.
 */
#include "core/music/MusicTabPresentation.hpp"

#include "core/lyrics/LyricsSyncOffset.hpp"
#include "core/nowplaying/SystemNowPlayingAppNames.hpp"
#include "core/nowplaying/SystemNowPlayingControlPolicy.hpp"
#include "core/text/DisplayText.hpp"

namespace kelo::MusicTabPresentation {

namespace {

constexpr std::string_view kSpotifyID = "com.spotify.client";
constexpr std::string_view kMusicID = "com.apple.Music";
// The opacity of a transport button that cannot act; buttons that can act stay at 1.
constexpr double kDimmed = 0.35;

// Both the enabled flag and the opacity come from the one capability flag, so they cannot
// disagree.
TransportButton systemButton(bool can, std::string name) {
    TransportButton button;
    button.enabled = can;
    button.opacity = can ? 1 : kDimmed;
    button.accessibleName = std::move(name);
    return button;
}

// The spoken state word inside a row's accessible name. The return after the switch covers a value
// outside the enum's cases.
std::string stateWord(MediaPlaybackState state) {
    switch (state) {
        case MediaPlaybackState::playing:
            return "tocando";
        case MediaPlaybackState::paused:
            return "pausado";
        case MediaPlaybackState::unknown:
            return "estado desconhecido";
    }
    return "estado desconhecido";
}

}  // namespace

bool isSafariPrimary(const std::optional<MediaSource>& primary) {
    return primary && primary->kind == MediaSourceKind::safariTab;
}

// The Safari check comes first, so a Safari primary source wins over a playing track. The Safari
// row appears only under the empty state.
Slots columnSlots(const SlotsInput& input) {
    Slots out;
    const bool safari = isSafariPrimary(input.primary);
    if (safari) {
        out.featured = Featured::safariCard;
    } else if (input.hasTrack) {
        out.featured = Featured::trackHeader;
    } else {
        out.featured = Featured::emptyState;
        out.safariRow = input.safariIndicator != SafariIndicatorState::hidden;
    }
    // The help card depends only on the request and the indicator, not on which slot is featured.
    out.safariHelpCard = SafariIndicator::cardVisible(input.safariCardRequested, input.safariIndicator);
    out.systemNotice = input.hasSystemNotice;
    // The list needs a track, no Safari primary and at least one player lacking permission; this
    // matches the rule in `permissionButtons`.
    out.permissionList = !safari && input.hasTrack && input.playersLackingPermission > 0;
    out.statusMessage = input.hasStatusMessage;
    out.lyrics = !safari;
    return out;
}

// The two known players match by exact bundle id; any other id is named by
// SystemNowPlayingAppNames.
std::string playerName(std::string_view bundleID) {
    if (bundleID == kSpotifyID) return "Spotify";
    if (bundleID == kMusicID) return "Música";
    return SystemNowPlayingAppNames::displayName(bundleID);
}

TrackText trackText(const NowPlayingTrack& track) {
    // Each piece from the player is isolated on its own, so none turns the others or the " · " around.
    TrackText out;
    out.title = text::isolatedForDisplay(track.title);
    out.artistLine = text::isolatedForDisplay(track.artist);
    // An absent album and an empty album both leave the artist alone, with no trailing " · ".
    if (track.album && !track.album->empty()) out.artistLine += " · " + text::isolatedForDisplay(*track.album);
    out.stateLine = std::string(track.isPlaying ? "Tocando" : "Pausado") + " · " +
                    (track.sourceBundleID ? text::isolatedForDisplay(playerName(*track.sourceBundleID)) : "?");
    return out;
}

// The player path wins whenever control is allowed and a track exists. Its buttons keep the
// defaults (enabled, opacity 1, no tool tip).
Transport transport(bool canControl, const std::optional<NowPlayingTrack>& track,
                    const std::optional<MediaSource>& featuredSystemSource, int sendFailures) {
    Transport out;
    if (canControl && track) {
        out.kind = TransportKind::player;
        out.isPlaying = track->isPlaying;
        out.previous.accessibleName = "Anterior";
        out.next.accessibleName = "Próxima";
        out.playPause.accessibleName = track->isPlaying ? "Pausar" : "Tocar";
        return out;
    }
    // With neither path, the kind stays `none` and the view shows no buttons.
    if (!featuredSystemSource) return out;
    const MediaSource& source = *featuredSystemSource;
    out.kind = TransportKind::system;
    out.sourceID = source.id;
    out.isPlaying = source.isPlaying();
    out.previous = systemButton(source.can(MediaCapability::previous), "Anterior");
    out.next = systemButton(source.can(MediaCapability::next), "Próxima");
    // The name says what a tap does: "Pausar" while playing, "Tocar" otherwise. The button is
    // dimmed when the source cannot toggle playback.
    out.playPause = systemButton(source.canTogglePlayback(), source.isPlaying() ? "Pausar" : "Tocar");
    // Only the system path gets the failure note as a tool tip; the player path leaves the tool
    // tip empty.
    out.playPause.toolTip = SystemNowPlayingControlPolicy::note(sendFailures);
    return out;
}

// The two permission reasons carry the bundle id as the action target; the two "Nada tocando"
// reasons offer no action.
EmptyState emptyState(const MusicEmptyReason& reason) {
    switch (reason.kind) {
        case MusicEmptyReason::Kind::needsAutomation: {
            const std::string name = playerName(reason.bundleID);
            // Here nothing asks for consent: the player is open, and its first
            // answer over the bus has not come yet (or the bus timed out).
            return {"lock.shield", name + " aberto, sem resposta ainda", std::string(unansweredDetail),
                    "Ler " + name + " de novo", reason.bundleID};
        }
        case MusicEmptyReason::Kind::automationDenied:
            return {"exclamationmark.lock", "Sem permissão de Automação",
                    "A Automação para " + playerName(reason.bundleID) +
                        " está negada. Libere em Ajustes do Sistema > Privacidade e Segurança > Automação.",
                    "Abrir Ajustes de Automação", reason.bundleID};
        case MusicEmptyReason::Kind::noPlayerRunning:
            return {"music.note", "Nada tocando", "Abra o Spotify ou a Música e dê play. A faixa aparece aqui sozinha.",
                    std::nullopt, std::nullopt};
        case MusicEmptyReason::Kind::nothingPlaying:
            return {"pause.circle", "Nada tocando", "O player está aberto, mas sem faixa no momento. Dê play.",
                    std::nullopt, std::nullopt};
    }
    // Reached only for a kind outside the enum's cases; every field is then empty or absent.
    return {};
}

std::vector<PermissionButton> permissionButtons(bool hasTrack, bool safariPrimary,
                                                const std::vector<PlayerStatus>& lackingPermission) {
    std::vector<PermissionButton> out;
    // An empty list when no track shows or a Safari tab is primary, because the empty state or the
    // Safari card takes that place.
    if (!hasTrack || safariPrimary) return out;
    for (const PlayerStatus& player : lackingPermission) {
        // A denied player gets the settings button title; any other state gets the "Ler … de novo"
        // retry title.
        const bool denied = player.automation.kind() == AutomationState::Kind::denied;
        out.push_back({player.bundleID, denied ? std::string("Abrir Ajustes de Automação")
                                               : "Ler " + playerName(player.bundleID) + " de novo"});
    }
    return out;
}

PermissionAction permissionAction(const AutomationState& automation) {
    // The same denied-or-not split as the button titles, so each button's title matches its
    // action.
    return automation.kind() == AutomationState::Kind::denied ? PermissionAction::openAutomationPane
                                                              : PermissionAction::scheduleAutomation;
}

std::optional<SystemNotice> systemNotice(const std::optional<std::string>& notice, bool safariEnabled) {
    if (!notice) return std::nullopt;
    SystemNotice out{*notice, std::nullopt};
    // The Safari link is offered only while Safari tab reading is off.
    if (!safariEnabled) out.linkTitle = "Usar leitura por abas do Safari (avançado)";
    return out;
}

// `off` keeps the defaults: no body and an empty note. `notFound` is the only note in the
// secondary tone; the others keep tertiary. `synced` fills nothing, because its lines come from
// `syncedLines`.
LyricsPlan lyrics(const LyricsUIState& state) {
    LyricsPlan out;
    switch (state.kind) {
        case LyricsUIState::Kind::off:
            break;
        case LyricsUIState::Kind::waiting:
            out.body = LyricsBody::note;
            out.note = "Sem faixa para buscar a letra.";
            break;
        case LyricsUIState::Kind::loading:
            out.body = LyricsBody::note;
            out.note = "Buscando letra…";
            break;
        case LyricsUIState::Kind::instrumental:
            out.body = LyricsBody::note;
            out.note = "Faixa instrumental.";
            break;
        case LyricsUIState::Kind::notFound:
            out.body = LyricsBody::note;
            out.note = "Letra não encontrada no LRCLIB.";
            out.noteTone = MusicTextTone::secondary;
            break;
        case LyricsUIState::Kind::failed:
            out.body = LyricsBody::failed;
            out.note = state.text;
            out.buttonTitle = "Tentar de novo";
            break;
        case LyricsUIState::Kind::plain:
            out.body = LyricsBody::plain;
            out.note = "Letra sem sincronia (só texto, sem acompanhar a música)";
            out.text = state.text;
            break;
        case LyricsUIState::Kind::synced:
            out.body = LyricsBody::synced;
            break;
    }
    return out;
}

double lyricsElapsed(const std::optional<NowPlayingTrack>& track, Date at) {
    return track ? track->elapsed(at) : 0;
}

SyncedLines syncedLines(const LyricsDocument& document, const std::optional<NowPlayingTrack>& track, Date at,
                        std::int64_t offsetMilliseconds) {
    SyncedLines out;
    // The user's offset moves the time before the line lookup, so a positive offset selects a
    // later line.
    const double time = LyricsSyncOffset::appliedTime(lyricsElapsed(track, at), offsetMilliseconds);
    out.index = document.currentLineIndex(time);
    out.lines = LyricsLineWindow::make(document.lines, out.index, false);
    // An empty current line shows the placeholder, so the current slot always has text.
    if (out.lines.current.empty()) out.lines.current = std::string(LyricsLineWindow::placeholder);
    return out;
}

std::string kindSymbol(MediaSourceKind kind) {
    switch (kind) {
        case MediaSourceKind::spotify:
            return "music.note";
        case MediaSourceKind::music:
            return "music.quarternote.3";
        case MediaSourceKind::safariTab:
            return "safari";
        case MediaSourceKind::generic:
            return "waveform";
        case MediaSourceKind::systemNowPlaying:
            return "dot.radiowaves.left.and.right";
    }
    return "waveform";
}

SourceRow sourceRow(const MediaSource& source, bool showsArtwork) {
    SourceRow row;
    row.id = source.id;
    row.kindSymbol = kindSymbol(source.kind);
    row.showsArtwork = showsArtwork;
    row.title = text::isolatedForDisplay(source.title);
    row.detail = text::isolatedForDisplay(source.originName);
    if (!source.subtitle.empty()) row.detail += " · " + text::isolatedForDisplay(source.subtitle);
    // A paused source leaves stateSymbol unset and the tone at its default of secondary.
    switch (source.state) {
        case MediaPlaybackState::playing:
            row.stateSymbol = "waveform";
            row.stateTone = MusicTextTone::secondary;
            break;
        case MediaPlaybackState::unknown:
            row.stateSymbol = "questionmark.circle";
            row.stateTone = MusicTextTone::tertiary;
            break;
        case MediaPlaybackState::paused:
            break;
    }
    // Built from the raw origin and title, not the isolated display texts, e.g. "<origin>:
    // <title>, tocando. Tocar para tornar principal."
    row.accessibleName =
        source.originName + ": " + source.title + ", " + stateWord(source.state) + ". Tocar para tornar principal.";
    row.showsPlayPause = source.canTogglePlayback();
    if (row.showsPlayPause) {
        row.playPauseSymbol = source.isPlaying() ? "pause.fill" : "play.fill";
        // Names the action and the origin, e.g. "Pausar " followed by the origin name while
        // playing.
        row.playPauseAccessibleName = (source.isPlaying() ? "Pausar " : "Tocar ") + source.originName;
    }
    return row;
}

SourcesSection sourcesSection(const SourcesSectionInput& input) {
    SourcesSection out;
    // The compact list is computed once and used both for the rows and for the system note.
    const std::vector<MediaSource> compact = input.list.compact();
    // A pin keeps the list and its unpin button visible even when no other source remains.
    out.showsList = !compact.empty() || input.list.isPinned;
    out.showsUnpin = input.list.isPinned;
    if (out.showsList) {
        for (const MediaSource& source : compact) {
            // The featured track's own feed: the island compares the same key.
            const bool featured = input.hasArtwork && input.featuredSourceID && *input.featuredSourceID == source.id;
            out.rows.push_back(sourceRow(source, featured));
        }
    }
    out.notice = input.shownNotice;
    // The loop breaks at the first system source, so one note appears however many system sources
    // are listed.
    for (const MediaSource& source : compact) {
        if (source.kind == MediaSourceKind::systemNowPlaying) {
            out.systemNote = SystemNowPlayingControlPolicy::note(input.sendFailures);
            break;
        }
    }
    return out;
}

}  // namespace kelo::MusicTabPresentation
