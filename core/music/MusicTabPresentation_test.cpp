/*
 * Checks the rules that turn plain inputs into what the music tab shows: tracks, sources, player
 * statuses, lyrics states, a date and an offset go in. What comes out decides which slots are
 * shown, the header texts, the transport buttons, the empty-state texts and permission buttons,
 * the system notice, the lyrics body and line window, and the source rows. Each function returns a
 * value struct that is compared whole with ==. So the tests need no view or clock, only the
 * helpers below. Table-driven tests stream a case name on failure so the failing row can be found.
 */
#include "core/music/MusicTabPresentation.hpp"

#include "core/nowplaying/SystemNowPlayingControlPolicy.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// A piece of outside text as the views show it.
std::string iso(const std::string& text) {
    // Wraps text in the Unicode first-strong-isolate and pop-directional-isolate marks, the form
    // every player-supplied string takes in these expectations, so the expected values build their
    // texts through this helper instead of spelling the marks out.
    return "\u2068" + text + "\u2069";
}

namespace Tab = MusicTabPresentation;

// A fixed instant every track is read at; tests pass kAt plus some seconds as the current date, so
// positions are exact: a track reading 10 s at kAt reads 12 s at kAt + 2.
const Date kAt = Date{} + std::chrono::seconds(1'800'000'000);

// Every source gets the same title and origin; only id, kind, state and capabilities vary, and the
// default play and pause capabilities are what keep a play/pause button enabled.
MediaSource source(std::string id, MediaSourceKind kind, MediaPlaybackState state = MediaPlaybackState::playing,
                   std::set<MediaCapability> capabilities = {MediaCapability::play, MediaCapability::pause}) {
    MediaSource s;
    s.id = std::move(id);
    s.kind = kind;
    s.title = "Faixa";
    s.originName = "Origem";
    s.state = state;
    s.capabilities = std::move(capabilities);
    return s;
}

// A 200 s track, 10 s in at kAt and playing by default; the bundle id picks the player name in the
// header and whether a transport applies, so callers vary only it and the playing flag.
NowPlayingTrack tabTrack(std::optional<std::string> bundleID, bool playing = true) {
    NowPlayingTrack t;
    t.title = "Águas de Março";
    t.artist = "Elis";
    t.album = "Elis & Tom";
    t.duration = 200;
    t.isPlaying = playing;
    t.elapsedAtReference = 10;
    t.referenceDate = kAt;
    t.sourceBundleID = std::move(bundleID);
    return t;
}

PlayerStatus player(std::string id, bool running, AutomationState automation) {
    return {std::move(id), running, automation};
}

// Synced lyrics from (seconds, text) pairs in the given order; an empty text makes a blank line,
// which the line window draws as the note symbol when it is the current one.
LyricsDocument synced(std::vector<std::pair<double, std::string>> lines) {
    LyricsDocument d;
    d.isSynced = true;
    for (auto& [time, text] : lines) d.lines.push_back({time, text});
    return d;
}

// --- slots -------------------------------------------------------------------------------------

TEST(MusicTabPresentationTest, SlotsFollowTheFeaturedSourceTrackAndNotices) {
    // Only the Safari tab turns the featured slot into the Safari card; Spotify as featured source
    // keeps the track header.
    const auto safariTab = source("safari:1:2", MediaSourceKind::safariTab);
    const auto spotify = source("com.spotify.client", MediaSourceKind::spotify);
    struct Case {
        const char* name;
        Tab::SlotsInput input;
        Tab::Slots expected;
    };
    // Rows fill the input and expected structs positionally: the first expected field is the
    // featured slot, and the last expected flag is off only in the Safari card row. Without a
    // track the featured slot is always the empty state, whatever else is set.
    const Case cases[] = {
        {"nothing at all", {}, {Tab::Featured::emptyState, false, false, false, false, false, true}},
        {"a track with a player lacking permission",
         {true, spotify, SafariIndicatorState::hidden, false, false, 1, false},
         {Tab::Featured::trackHeader, false, false, false, true, false, true}},
        // The card replaces the header, the permissions and the lyrics; the notices stay.
        {"a Safari tab as primary",
         {true, safariTab, SafariIndicatorState::attention, true, true, 2, true},
         {Tab::Featured::safariCard, false, true, true, false, true, false}},
        {"no track, Safari has something to say",
         {false, std::nullopt, SafariIndicatorState::info, false, false, 0, false},
         {Tab::Featured::emptyState, true, false, false, false, false, true}},
        // No track: the empty state asks for the permission itself.
        {"no track, a player lacking permission",
         {false, std::nullopt, SafariIndicatorState::hidden, false, false, 1, false},
         {Tab::Featured::emptyState, false, false, false, false, false, true}},
        // The help card needs both the request and an indicator.
        {"help card asked for while the indicator is hidden",
         {true, spotify, SafariIndicatorState::hidden, true, false, 0, false},
         {Tab::Featured::trackHeader, false, false, false, false, false, true}},
        {"status message and system notice",
         {true, spotify, SafariIndicatorState::hidden, false, true, 0, true},
         {Tab::Featured::trackHeader, false, false, true, false, true, true}},
    };
    // The name streamed after the check tells which row failed.
    for (const Case& c : cases) EXPECT_EQ(Tab::columnSlots(c.input), c.expected) << c.name;
}

// --- header ------------------------------------------------------------------------------------

TEST(MusicTabPresentationTest, TrackTextNamesTheSourceAndTheAlbumWhenThereIsOne) {
    struct Case {
        std::optional<std::string> bundleID;
        bool playing;
        std::optional<std::string> album;
        Tab::TrackText expected;
    };
    // The title is only isolated, never joined with anything, so it is the same in every row.
    const std::string title = iso("Águas de Março");
    // An empty album string is treated like no album; a missing bundle id shows a bare question
    // mark with no isolation marks, while an unlisted one such as mpv is shown as the id itself,
    // isolated.
    const Case cases[] = {
        {"com.spotify.client",
         true,
         "Elis & Tom",
         {title, iso("Elis") + " · " + iso("Elis & Tom"), "Tocando · " + iso("Spotify")}},
        {"com.apple.Music",
         false,
         "Elis & Tom",
         {title, iso("Elis") + " · " + iso("Elis & Tom"), "Pausado · " + iso("Música")}},
        {std::nullopt, true, std::nullopt, {title, iso("Elis"), "Tocando · ?"}},
        {std::nullopt, false, "", {title, iso("Elis"), "Pausado · ?"}},
        {"org.mozilla.firefox", true, std::nullopt, {title, iso("Elis"), "Tocando · " + iso("Firefox")}},
        {"mpv", true, std::nullopt, {title, iso("Elis"), "Tocando · " + iso("mpv")}},
    };
    for (const Case& c : cases) {
        NowPlayingTrack t = tabTrack(c.bundleID, c.playing);
        // Overrides the helper's album so the nullopt and empty cases reach trackText.
        t.album = c.album;
        EXPECT_EQ(Tab::trackText(t), c.expected) << c.bundleID.value_or("none");
    }
}

TEST(MusicTabPresentationTest, PlayerTransportHasEveryButton) {
    // The first argument true with a track gives the player transport: all three buttons enabled
    // at full opacity, and the play/pause name is Pausar because the track plays.
    const auto plan = Tab::transport(true, tabTrack("com.spotify.client", true), std::nullopt, 0);
    EXPECT_EQ(plan.kind, Tab::TransportKind::player);
    EXPECT_TRUE(plan.isPlaying);
    for (const auto* button : {&plan.previous, &plan.playPause, &plan.next}) {
        EXPECT_TRUE(button->enabled);
        EXPECT_EQ(button->opacity, 1);
    }
    EXPECT_EQ(plan.previous.accessibleName, "Anterior");
    EXPECT_EQ(plan.playPause.accessibleName, "Pausar");
    EXPECT_EQ(plan.next.accessibleName, "Próxima");
    // The player transport carries no tooltip; only the system transport explains where its
    // commands go.
    EXPECT_EQ(plan.playPause.toolTip, "");
}

TEST(MusicTabPresentationTest, SystemTransportOffersOnlyWhatTheSourceCanAndExplainsItsCommands) {
    // Without previous and next: those two dimmed and disabled.
    const auto system = source("system:mpv", MediaSourceKind::systemNowPlaying, MediaPlaybackState::paused);
    // Not a player transport, but a system source is given: its commands take the system Now
    // Playing path, and the last argument counts failed sends, zero here.
    auto plan = Tab::transport(false, tabTrack("mpv"), system, 0);
    EXPECT_EQ(plan.kind, Tab::TransportKind::system);
    EXPECT_EQ(plan.sourceID, "system:mpv");
    EXPECT_FALSE(plan.isPlaying) << "the source's state, not the track's";
    EXPECT_FALSE(plan.previous.enabled);
    // Disabled buttons are drawn at 0.35 opacity, enabled ones at 1.
    EXPECT_EQ(plan.previous.opacity, 0.35);
    EXPECT_FALSE(plan.next.enabled);
    EXPECT_EQ(plan.next.opacity, 0.35);
    EXPECT_TRUE(plan.playPause.enabled);
    EXPECT_EQ(plan.playPause.opacity, 1);
    // Tocar because the source is paused, even though the track says playing.
    EXPECT_EQ(plan.playPause.accessibleName, "Tocar");
    EXPECT_EQ(plan.playPause.toolTip, "vai para o player eleito pelo Now Playing do sistema (MPRIS)");

    // After a failed send the source has no capabilities left, and the tooltip says so.
    auto failed = system;
    // The same failure count is passed to transport below, which picks the unavailable tooltip
    // from it.
    failed.capabilities = SystemNowPlayingControlPolicy::capabilities(1);
    plan = Tab::transport(false, tabTrack("mpv"), failed, 1);
    EXPECT_FALSE(plan.playPause.enabled);
    EXPECT_EQ(plan.playPause.opacity, 0.35);
    EXPECT_EQ(plan.playPause.toolTip, "controle indisponível para esta fonte");

    // Neither Spotify, Music nor the featured system source: no buttons at all.
    EXPECT_EQ(Tab::transport(false, tabTrack("org.videolan.vlc"), std::nullopt, 0).kind, Tab::TransportKind::none);
    EXPECT_EQ(Tab::transport(true, std::nullopt, std::nullopt, 0).kind, Tab::TransportKind::none);
}

// --- empty state and permissions ----------------------------------------------------------------

TEST(MusicTabPresentationTest, EachEmptyReasonHasItsTextsAndButton) {
    const std::string spotify = "com.spotify.client";
    const std::string music = "com.apple.Music";
    struct Case {
        std::vector<PlayerStatus> players;
        Tab::EmptyState expected;
    };
    // reason picks one reason from the whole list and emptyState turns it into symbol, title,
    // body, button label and the player id the button acts on; reasons without an action carry
    // nullopt for both. With both players closed the denial is not reported and the tab just says
    // nothing is playing.
    const Case cases[] = {
        {{player(spotify, true, AutomationState::notAsked())},
         {"lock.shield", "Spotify aberto, sem resposta ainda",
          "O Kelo fala com os players pelo barramento de sessão (MPRIS), e este ainda não respondeu. Toque abaixo "
          "para tentar de novo.",
          "Ler Spotify de novo", spotify}},
        {{player(music, true, AutomationState::denied())},
         {"exclamationmark.lock", "Sem permissão de Automação",
          "A Automação para Música está negada. Libere em Ajustes do Sistema > Privacidade e Segurança > Automação.",
          "Abrir Ajustes de Automação", music}},
        // A denied player wins over one never asked, whatever their order.
        {{player(spotify, true, AutomationState::notAsked()), player(music, true, AutomationState::denied())},
         {"exclamationmark.lock", "Sem permissão de Automação",
          "A Automação para Música está negada. Libere em Ajustes do Sistema > Privacidade e Segurança > Automação.",
          "Abrir Ajustes de Automação", music}},
        {{player(spotify, false, AutomationState::notAsked()), player(music, false, AutomationState::denied())},
         {"music.note", "Nada tocando", "Abra o Spotify ou a Música e dê play. A faixa aparece aqui sozinha.",
          std::nullopt, std::nullopt}},
        {{player(spotify, true, AutomationState::allowed())},
         {"pause.circle", "Nada tocando", "O player está aberto, mas sem faixa no momento. Dê play.", std::nullopt,
          std::nullopt}},
    };
    for (const Case& c : cases) {
        // reason and emptyState are checked together, so a case fails whether the choice or its
        // texts change.
        EXPECT_EQ(Tab::emptyState(MusicEmptyState::reason(c.players)), c.expected) << c.expected.title;
    }
}

TEST(MusicTabPresentationTest, PermissionListHasOneButtonPerPlayerWhileATrackShows) {
    // One never-asked and one denied player, both running; the buttons keep this order and reuse
    // the empty state's labels for those reasons.
    const std::vector<PlayerStatus> lacking = {player("com.spotify.client", true, AutomationState::notAsked()),
                                               player("com.apple.Music", true, AutomationState::denied())};
    const std::vector<Tab::PermissionButton> expected = {{"com.spotify.client", "Ler Spotify de novo"},
                                                       {"com.apple.Music", "Abrir Ajustes de Automação"}};
    // Buttons appear only with a track shown and no Safari card; an empty list gives none.
    EXPECT_EQ(Tab::permissionButtons(true, false, lacking), expected);
    EXPECT_TRUE(Tab::permissionButtons(false, false, lacking).empty()) << "the empty state asks instead";
    EXPECT_TRUE(Tab::permissionButtons(true, true, lacking).empty()) << "the Safari card stands there";
    EXPECT_TRUE(Tab::permissionButtons(true, false, {}).empty());

    // Only a denial sends the user to the Automation pane; each other state listed, including an
    // unknown error code and a closed app, schedules another automation attempt.
    EXPECT_EQ(Tab::permissionAction(AutomationState::denied()), Tab::PermissionAction::openAutomationPane);
    for (const AutomationState& state : {AutomationState::notAsked(), AutomationState::allowed(),
                                         AutomationState::unknown(-1712), AutomationState::appNotRunning()}) {
        EXPECT_EQ(Tab::permissionAction(state), Tab::PermissionAction::scheduleAutomation) << state.label();
    }
}

TEST(MusicTabPresentationTest, TheSystemNoticeLinksToSafariReadingOnlyWhileItIsOff) {
    // No message, no notice, whatever the Safari setting; with a message, the link to Safari tab
    // reading appears only while that reading is off.
    EXPECT_EQ(Tab::systemNotice(std::nullopt, false), std::nullopt);
    EXPECT_EQ(Tab::systemNotice("sem dados", false),
              (Tab::SystemNotice{"sem dados", "Usar leitura por abas do Safari (avançado)"}));
    EXPECT_EQ(Tab::systemNotice("sem dados", true), (Tab::SystemNotice{"sem dados", std::nullopt}));
}

// --- lyrics --------------------------------------------------------------------------------------

TEST(MusicTabPresentationTest, EachLyricsStateHasItsBody) {
    using B = Tab::LyricsBody;
    using T = MusicTextTone;
    struct Case {
        LyricsUIState state;
        Tab::LyricsPlan expected;
    };
    // Plans hold the body kind, the note text, its tone, an optional action label and the plain
    // lyrics text; only notFound uses the secondary tone, only failed has an action and carries
    // its own message, and only plain fills the last field.
    const Case cases[] = {
        {LyricsUIState::off(), {B::nothing, "", T::tertiary, std::nullopt, ""}},
        {LyricsUIState::waiting(), {B::note, "Sem faixa para buscar a letra.", T::tertiary, std::nullopt, ""}},
        {LyricsUIState::loading(), {B::note, "Buscando letra…", T::tertiary, std::nullopt, ""}},
        {LyricsUIState::instrumental(), {B::note, "Faixa instrumental.", T::tertiary, std::nullopt, ""}},
        {LyricsUIState::notFound(), {B::note, "Letra não encontrada no LRCLIB.", T::secondary, std::nullopt, ""}},
        {LyricsUIState::failed("Sem conexão."), {B::failed, "Sem conexão.", T::tertiary, "Tentar de novo", ""}},
        {LyricsUIState::plain("um\ndois"),
         {B::plain, "Letra sem sincronia (só texto, sem acompanhar a música)", T::tertiary, std::nullopt, "um\ndois"}},
        {LyricsUIState::synced(synced({{1, "a"}})), {B::synced, "", T::tertiary, std::nullopt, ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tab::lyrics(c.state), c.expected) << c.state.diagnosticLabel();
}

TEST(MusicTabPresentationTest, SyncedLinesFollowThePositionTheOffsetAndTheDuration) {
    // Lines at 12, 20 (blank), 30 and 195 s; with a 200 s track a position past 195 still lands on
    // the last line.
    const LyricsDocument doc = synced({{12, "primeira"}, {20, ""}, {30, "terceira"}, {195, "última"}});
    NowPlayingTrack t = tabTrack("com.spotify.client", true);  // 10 s at kAt, playing
    struct Case {
        const char* name;
        double later;
        std::int64_t offset;
        std::optional<std::size_t> index;
        LyricsLineWindow::Lines lines;
    };
    const Case cases[] = {
        {"before the first line", 0, 0, std::nullopt, {"", "♪", "primeira"}},
        {"on the first line", 2, 0, 0, {"", "primeira", ""}},
        {"a blank line shows the note", 11, 0, 1, {"primeira", "♪", "terceira"}},
        {"an offset shows lines earlier", 0, 2000, 0, {"", "primeira", ""}},
        // +20 s acts as +10 s: 10 + 10 = 20, the blank line, not the third.
        {"offset clamped", 0, 20000, 1, {"primeira", "♪", "terceira"}},
        {"negative offset", 5, -4000, std::nullopt, {"", "♪", "primeira"}},
        // Capped at the 200 s duration first, then moved back: 200 − 10 = 190, before "última".
        {"cap before the offset", 1000, -10000, 2, {"", "terceira", "última"}},
    };
    for (const Case& c : cases) {
        // syncedLines takes the track and the current date, not a position, so the cap and the
        // play state are applied inside it.
        const auto lines = Tab::syncedLines(doc, t, addingSeconds(kAt, c.later), c.offset);
        EXPECT_EQ(lines.index, c.index) << c.name;
        EXPECT_EQ(lines.lines, c.lines) << c.name;
    }

    // Paused: the position stays where the player left it.
    t.isPlaying = false;
    // Paused, 60 s later still reads 10 s, before the first line.
    EXPECT_EQ(Tab::syncedLines(doc, t, addingSeconds(kAt, 60), 0).index, std::nullopt);
    // No duration (or 0): not capped.
    t.isPlaying = true;
    t.duration = 0;
    // 10 at kAt plus 1000 s gives 1010; a zero duration is not used as a cap.
    EXPECT_EQ(Tab::lyricsElapsed(t, addingSeconds(kAt, 1000)), 1010);
    t.duration.reset();
    EXPECT_EQ(Tab::lyricsElapsed(t, addingSeconds(kAt, 1000)), 1010);
    // Without a track the position is 0.
    EXPECT_EQ(Tab::lyricsElapsed(std::nullopt, kAt), 0);
}

// --- sources -------------------------------------------------------------------------------------

// A player's texts cannot turn what stands beside them, and its control
// characters are not drawn as boxes.
TEST(MusicTabPresentationTest, PlayerTextsAreIsolatedAndLoseControlCharacters) {
    MediaSource s = source("system:mpv", MediaSourceKind::systemNowPlaying, MediaPlaybackState::playing);
    // Holds a right-to-left override, a raw control byte and an escape sequence: the override
    // survives inside the isolation marks, the two control characters are dropped and the
    // printable rest of the sequence stays.
    s.title = "abc\u202Edef\x01\x1B[2J";
    s.originName = "mpv (Now Playing)";
    // A right-to-left embedding and a tab; the tab becomes a space.
    s.subtitle = "\u202Bautor\tnome";
    const Tab::SourceRow row = Tab::sourceRow(s, false);
    EXPECT_EQ(row.title, iso("abc\u202Edef[2J"));
    EXPECT_EQ(row.detail, iso("mpv (Now Playing)") + " · " + iso("\u202Bautor nome"));

    NowPlayingTrack t = tabTrack("mpv", true);
    // The trailing newline becomes a space like the tab above, while the delete character in the
    // album is dropped: whitespace controls turn into spaces, the other controls here vanish.
    t.title = "\u202Etítulo\n";
    t.artist = "\u202Eartista";
    t.album = "disco\x7F";
    const Tab::TrackText text = Tab::trackText(t);
    EXPECT_EQ(text.title, iso("\u202Etítulo "));
    EXPECT_EQ(text.artistLine, iso("\u202Eartista") + " · " + iso("disco"));
}

TEST(MusicTabPresentationTest, SourceRowsDescribeTheSourceItsStateAndItsButton) {
    MediaSource s = source("com.apple.Music", MediaSourceKind::music, MediaPlaybackState::playing);
    s.title = "Samba";
    s.originName = "Música";
    s.subtitle = "Cartola";
    Tab::SourceRow row = Tab::sourceRow(s, false);
    EXPECT_EQ(row.kindSymbol, "music.quarternote.3");
    EXPECT_EQ(row.title, iso("Samba"));
    EXPECT_EQ(row.detail, iso("Música") + " · " + iso("Cartola"));
    // Playing shows the waveform in the secondary tone; paused shows no state symbol; unknown
    // shows a question mark in the tertiary tone.
    EXPECT_EQ(row.stateSymbol, "waveform");
    EXPECT_EQ(row.stateTone, MusicTextTone::secondary);
    // The spoken name joins origin, title and state, then a hint that tapping the row makes it
    // primary.
    EXPECT_EQ(row.accessibleName, "Música: Samba, tocando. Tocar para tornar principal.");
    EXPECT_TRUE(row.showsPlayPause);
    // The button shows the action, not the state: pause while playing, play while paused.
    EXPECT_EQ(row.playPauseSymbol, "pause.fill");
    EXPECT_EQ(row.playPauseAccessibleName, "Pausar Música");

    s.subtitle.clear();
    s.state = MediaPlaybackState::paused;
    row = Tab::sourceRow(s, false);
    // With no subtitle the detail is the origin alone, without the separator.
    EXPECT_EQ(row.detail, iso("Música"));
    EXPECT_EQ(row.stateSymbol, std::nullopt);
    EXPECT_EQ(row.playPauseSymbol, "play.fill");
    EXPECT_EQ(row.playPauseAccessibleName, "Tocar Música");

    s.state = MediaPlaybackState::unknown;
    // Only next: without play or pause the row hides its play/pause button.
    s.capabilities = {MediaCapability::next};
    row = Tab::sourceRow(s, false);
    EXPECT_EQ(row.stateSymbol, "questionmark.circle");
    EXPECT_EQ(row.stateTone, MusicTextTone::tertiary);
    EXPECT_EQ(row.accessibleName, "Música: Samba, estado desconhecido. Tocar para tornar principal.");
    EXPECT_FALSE(row.showsPlayPause);

    // One symbol per kind; generic shares the waveform with the playing state symbol.
    const std::pair<MediaSourceKind, const char*> symbols[] = {
        {MediaSourceKind::spotify, "music.note"},
        {MediaSourceKind::music, "music.quarternote.3"},
        {MediaSourceKind::safariTab, "safari"},
        {MediaSourceKind::generic, "waveform"},
        {MediaSourceKind::systemNowPlaying, "dot.radiowaves.left.and.right"},
    };
    for (const auto& [kind, symbol] : symbols) EXPECT_EQ(Tab::kindSymbol(kind), symbol) << toString(kind);
}

TEST(MusicTabPresentationTest, TheSectionListsTheOtherSourcesWithOneSystemNote) {
    const auto spotify = source("com.spotify.client", MediaSourceKind::spotify);
    const auto mpv = source("system:mpv", MediaSourceKind::systemNowPlaying);
    const auto vlc = source("system:vlc", MediaSourceKind::systemNowPlaying, MediaPlaybackState::paused);

    // Only the primary, no pin: nothing listed.
    Tab::SourcesSectionInput input;
    // The first of list.ordered is the primary and never becomes a row.
    input.list.ordered = {spotify};
    auto section = Tab::sourcesSection(input);
    EXPECT_FALSE(section.showsList);
    EXPECT_TRUE(section.rows.empty());
    EXPECT_EQ(section.systemNote, std::nullopt);

    // Pinned with nothing else: the header and its unpin, no rows; the notice still shows.
    input.list.isPinned = true;
    input.shownNotice = "Spotify não aceita esse comando.";
    section = Tab::sourcesSection(input);
    EXPECT_TRUE(section.showsList);
    EXPECT_TRUE(section.showsUnpin);
    EXPECT_TRUE(section.rows.empty());
    EXPECT_EQ(section.notice, "Spotify não aceita esse comando.");

    // Two system sources after the primary: two rows, one note.
    input.list = {{spotify, mpv, vlc}, false};
    input.shownNotice.reset();
    input.sendFailures = 1;
    section = Tab::sourcesSection(input);
    EXPECT_FALSE(section.showsUnpin);
    ASSERT_EQ(section.rows.size(), 2u);
    EXPECT_EQ(section.rows[0].id, "system:mpv");
    EXPECT_EQ(section.rows[1].id, "system:vlc");
    EXPECT_EQ(section.systemNote, "controle indisponível para esta fonte");

    // A system source as the primary gives no note.
    input.list = {{mpv, spotify}, false};
    EXPECT_EQ(Tab::sourcesSection(input).systemNote, std::nullopt);
}

TEST(MusicTabPresentationTest, TheRowOfTheFeaturedFeedGetsTheCover) {
    // The system source is featured while Spotify was pinned first: its row
    // carries the cover, found by the feed key ("system:mpv"), which the
    // track's bundle id ("mpv") never equals.
    const auto spotify = source("com.spotify.client", MediaSourceKind::spotify);
    const auto mpv = source("system:mpv", MediaSourceKind::systemNowPlaying);
    Tab::SourcesSectionInput input;
    // Pinned with Spotify first, so mpv is the only row.
    input.list = {{spotify, mpv}, true};
    input.featuredSourceID = "system:mpv";
    input.hasArtwork = true;
    auto section = Tab::sourcesSection(input);
    ASSERT_EQ(section.rows.size(), 1u);
    EXPECT_TRUE(section.rows[0].showsArtwork);

    // The cover needs both artwork and a featured id equal to the row id.
    input.hasArtwork = false;
    EXPECT_FALSE(Tab::sourcesSection(input).rows[0].showsArtwork) << "no cover to show";
    input.hasArtwork = true;
    // The bundle id form never equals the row id, so no cover.
    input.featuredSourceID = "mpv";
    EXPECT_FALSE(Tab::sourcesSection(input).rows[0].showsArtwork);
}

}  // namespace
}  // namespace kelo
