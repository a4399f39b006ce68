/*
 * Checks the exact Portuguese texts for statuses, sources, single attempts and the chain. It also
 * checks how many lines describe gives with the download off, with nothing recorded, with an empty
 * reason, with a reason, and after a success.
 */
#include "core/artwork/ArtworkDiagnostics.hpp"

#include "core/text/Strings.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Splitting on the line feed lets a test count the lines of a block.
std::vector<std::string> linesOf(const std::string& block) {
    return text::split(block, '\n');
}

TEST(ArtworkStatusTest, Descriptions) {
    // There is one row per status factory; the loop also checks that each kind reads back from its
    // own text.
    const std::vector<std::pair<ArtworkStatus, std::string>> cases = {
        {ArtworkStatus::diskHit(1234), "ok (cache em disco, 1234 bytes)"},
        {ArtworkStatus::downloaded(48213, 200), "ok (baixada, HTTP 200, 48213 bytes)"},
        {ArtworkStatus::downloaded(1234567, 200), "ok (baixada, HTTP 200, 1234567 bytes)"},  // no grouping
        {ArtworkStatus::localData(99), "ok (dados locais do player, 99 bytes)"},
        {ArtworkStatus::unavailable("este player não informa capa"), "indisponível: este player não informa capa"},
        {ArtworkStatus::failed("cancelada"), "falhou: cancelada"},
        {ArtworkStatus::idle(), "inativa"},
        {ArtworkStatus::noTrack(), "sem faixa"},
        {ArtworkStatus::waitingForURL(), "sem URL de capa (ainda)"},
        {ArtworkStatus::optedOut(), "download desligado nos Ajustes"},
        {ArtworkStatus::blockedURL(), "URL recusada (não é HTTPS de scdn.co, spotifycdn.com ou mzstatic.com)"},
        {ArtworkStatus::loading(), "baixando"},
        {ArtworkStatus::memoryHit(), "ok (cache em memória)"},
    };
    for (const auto& [status, text] : cases) {
        EXPECT_EQ(status.description(), text);
        EXPECT_EQ(artworkStatusKindFromString(toString(status.kind)), status.kind);
    }
    // A default-built status must equal the idle one.
    EXPECT_EQ(ArtworkStatus(), ArtworkStatus::idle());
}

// Equality compares both kind and payload: the same text under another kind, or any differing
// number, is unequal.
TEST(ArtworkStatusTest, EqualityTakesThePayload) {
    EXPECT_EQ(ArtworkStatus::failed("a"), ArtworkStatus::failed("a"));
    EXPECT_NE(ArtworkStatus::failed("a"), ArtworkStatus::failed("b"));
    EXPECT_NE(ArtworkStatus::failed("a"), ArtworkStatus::unavailable("a"));
    EXPECT_EQ(ArtworkStatus::downloaded(10, 200), ArtworkStatus::downloaded(10, 200));
    EXPECT_NE(ArtworkStatus::downloaded(10, 200), ArtworkStatus::downloaded(11, 200));
    EXPECT_NE(ArtworkStatus::downloaded(10, 200), ArtworkStatus::downloaded(10, 201));
    EXPECT_NE(ArtworkStatus::diskHit(10), ArtworkStatus::localData(10));
}

TEST(ArtworkSourceTest, RawValuesAndLabels) {
    const std::vector<std::tuple<ArtworkSource, std::string, std::string>> cases = {
        {ArtworkSource::appleScript, "appleScript", "AppleScript (artwork url)"},
        {ArtworkSource::spotifyOEmbed, "spotifyOEmbed", "oEmbed do Spotify"},
        {ArtworkSource::iTunes, "iTunes", "iTunes Search"},
    };
    for (const auto& [source, raw, text] : cases) {
        EXPECT_EQ(toString(source), raw);
        EXPECT_EQ(artworkSourceFromString(raw), source);
        EXPECT_EQ(label(source), text);
    }
    // Only the exact raw text is read back; another letter case or the empty string gives nullopt.
    EXPECT_EQ(artworkSourceFromString("itunes"), std::nullopt);
    EXPECT_EQ(artworkSourceFromString(""), std::nullopt);
}

TEST(ArtworkAttemptTest, TextShowsAURLOnlyWhenThereIsOne) {
    // The three rows cover a URL that is present, one that is present but empty, and one that is
    // absent; only the first adds brackets.
    EXPECT_EQ((ArtworkAttempt{ArtworkSource::appleScript, "falhou: HTTP 404", "https://i.scdn.co/image/a"}).text(),
              "AppleScript (artwork url): falhou: HTTP 404 [https://i.scdn.co/image/a]");
    EXPECT_EQ((ArtworkAttempt{ArtworkSource::iTunes, "sem nome de álbum para buscar", ""}).text(),
              "iTunes Search: sem nome de álbum para buscar");
    EXPECT_EQ((ArtworkAttempt{ArtworkSource::spotifyOEmbed, "HTTP 404", std::nullopt}).text(),
              "oEmbed do Spotify: HTTP 404");
}

TEST(ArtworkChainTextTest, FinalReasonAndLines) {
    EXPECT_EQ(ArtworkChainText::finalReason({}), "nenhuma fonte tentada");
    const ArtworkAttempt first{ArtworkSource::appleScript, "falhou: HTTP 404", "https://i.scdn.co/image/a"};
    const ArtworkAttempt second{ArtworkSource::spotifyOEmbed, "HTTP 503", "https://open.spotify.com/oembed"};
    // A single attempt has no separator, two are joined by "; ", and their URLs never appear.
    EXPECT_EQ(ArtworkChainText::finalReason({first}),
              "nenhuma fonte entregou uma imagem (AppleScript (artwork url): falhou: HTTP 404)");
    EXPECT_EQ(ArtworkChainText::finalReason({first, second}),
              "nenhuma fonte entregou uma imagem (AppleScript (artwork url): falhou: HTTP 404; oEmbed do Spotify: "
              "HTTP 503)");

    using Lines = std::vector<std::string>;
    // With no attempts, source or reason, only the placeholder line remains.
    EXPECT_EQ(ArtworkChainText::lines({}, std::nullopt, std::nullopt), Lines{"capa tentativas: nenhuma ainda"});
    // A used source wins over a final reason.
    EXPECT_EQ(ArtworkChainText::lines({first, second}, ArtworkSource::spotifyOEmbed, "motivo"),
              (Lines{"capa tentativa 1: " + first.text(), "capa tentativa 2: " + second.text(),
                     "capa fonte usada: oEmbed do Spotify"}));
    EXPECT_EQ(ArtworkChainText::lines({first}, std::nullopt, "nenhuma fonte"),
              (Lines{"capa tentativa 1: " + first.text(), "capa motivo final da falha: nenhuma fonte"}));
    // An empty reason adds nothing.
    EXPECT_EQ(ArtworkChainText::lines({first}, std::nullopt, ""), Lines{"capa tentativa 1: " + first.text()});
}

TEST(ArtworkDiagnosticsTest, BlocksOfFourFiveAndSixLines) {
    const auto status = ArtworkStatus::failed("nenhuma fonte entregou a capa");
    const ArtworkAttempt attempt{ArtworkSource::appleScript, "falhou: HTTP 404", "https://i.scdn.co/image/a"};

    // Download off: four lines, attempts or not.
    const auto off =
        ArtworkDiagnostics::describe(false, std::nullopt, std::nullopt, status, {attempt}, std::nullopt, "motivo");
    // Besides the attempts, the used source and the reason are ignored too while the switch is
    // off.
    EXPECT_EQ(off, "capa: download do Spotify desligado\n"
                   "capa fonte: nenhuma\n"
                   "capa URL: nenhuma\n"
                   "capa estado: falhou: nenhuma fonte entregou a capa");

    // Download on, nothing recorded: four lines.
    EXPECT_EQ(
        linesOf(ArtworkDiagnostics::describe(true, "Spotify (cadeia: AppleScript → oEmbed → iTunes)", std::nullopt,
                                             ArtworkStatus::loading(), {}, std::nullopt, std::nullopt)),
        (std::vector<std::string>{"capa: download do Spotify ligado",
                                  "capa fonte: Spotify (cadeia: AppleScript → oEmbed → iTunes)", "capa URL: nenhuma",
                                  "capa estado: baixando"}));

    // An empty final reason counts as present: five lines.
    const auto five =
        linesOf(ArtworkDiagnostics::describe(true, std::nullopt, std::nullopt, status, {}, std::nullopt, ""));
    // The four fixed lines plus the placeholder, since lines() skips the empty reason itself.
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[4], "capa tentativas: nenhuma ainda");

    // A reason: six lines.
    const auto six =
        linesOf(ArtworkDiagnostics::describe(true, std::nullopt, std::nullopt, status, {}, std::nullopt, "motivo"));
    // The fifth line is the placeholder and the sixth is the reason line.
    ASSERT_EQ(six.size(), 6u);
    EXPECT_EQ(six[5], "capa motivo final da falha: motivo");

    // A success after one attempt.
    const ArtworkAttempt ok{ArtworkSource::appleScript, "ok (baixada, HTTP 200, 5 bytes)", "https://i.scdn.co/image/a"};
    // The single attempt line shows its URL in brackets and is followed by the used-source line,
    // with no reason line after it.
    const auto success =
        ArtworkDiagnostics::describe(true, "Spotify (AppleScript (artwork url))", "https://i.scdn.co/image/a",
                                     ArtworkStatus::downloaded(5, 200), {ok}, ArtworkSource::appleScript, std::nullopt);
    EXPECT_EQ(
        success,
        "capa: download do Spotify ligado\n"
        "capa fonte: Spotify (AppleScript (artwork url))\n"
        "capa URL: https://i.scdn.co/image/a\n"
        "capa estado: ok (baixada, HTTP 200, 5 bytes)\n"
        "capa tentativa 1: AppleScript (artwork url): ok (baixada, HTTP 200, 5 bytes) [https://i.scdn.co/image/a]\n"
        "capa fonte usada: AppleScript (artwork url)");
}

}  // namespace
}  // namespace kelo
