/*
 * Checks the report helpers of SystemNowPlayingReport: redaction against a regular-expression
 * reference on fixed and random text, captured output, truncation, home-folder shortening, and the
 * line layout of the whole report. The reference applies one ICU pattern per redacted key, and
 * redact must give the same text for every input. baseInput builds one receiving-stream input that
 * each report test changes in a few fields, so the expected line indices shift with the optional
 * run and verdict.
 */
#include "core/nowplaying/SystemNowPlayingReport.hpp"

#include "core/text/Regex.hpp"
#include "core/text/Utf8.hpp"

#include <gtest/gtest.h>

#include <random>

namespace kelo {
namespace {

using namespace SystemNowPlayingReport;

// The redaction as the pattern states it, through ICU: what the hand scanner must equal.
std::string redactByPattern(std::string_view input) {
    // Ill-formed bytes are repaired first, so both sides are compared on the same well-formed
    // text; the random pieces include an invalid byte for this reason.
    std::string text = text::repairedUTF8(input);
    for (const std::string_view key : redactedKeys) {
        // The quoted key, any white space, a colon, any white space, then a string body of
        // characters other than quote or backslash, or a backslash with the character after it.
        // Group 0 holds only the body, so the quotes stay. ICU's `.` skips line terminators by
        // default, which is why a backslash before a line break does not count as an escape. `\s`
        // takes Unicode white space, not only ASCII blanks.
        const auto regex = text::Regex::make("\"" + std::string(key) + R"re("\s*:\s*"((?:[^"\\]|\\.)*)")re");
        // A pattern that fails to build leaves that key's values as they are.
        if (!regex) continue;
        const auto matches = regex->allMatches(text);
        // Matches are replaced from the last one back, because each replacement changes the text's
        // length and would shift the offsets of any match after it. In "title":"a","title":"bc",
        // "bc" goes first and "a" keeps its offset.
        for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
            const auto& group = *match->groups.at(0);
            // Units are counted on the raw body, escapes included, so a\"b counts 4.
            const std::size_t units = text::utf16Length(text.substr(group.begin, group.end - group.begin));
            // Keys run in the order of redactedKeys over text that earlier keys already changed.
            // The placeholder holds no quote, so a later key cannot match inside it.
            text.replace(group.begin, group.end - group.begin, "<omitido " + std::to_string(units) + " car.>");
        }
    }
    return text;
}

// Each case is checked against both redact and the reference, so the table pins the two.
TEST(SystemNowPlayingReportTest, RedactsStringValuesOfTheAdapterKeys) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"title":"Song","artist":"Ana","album":"LP","artworkData":"AAAA","uniqueIdentifier":"id","duration":5})",
         R"({"title":"<omitido 4 car.>","artist":"<omitido 3 car.>","album":"<omitido 2 car.>","artworkData":"<omitido 4 car.>","uniqueIdentifier":"<omitido 2 car.>","duration":5})"},
        // Escapes count as written; UTF-16 units, so an emoji counts two.
        {R"({"title":"a\"b"})", R"({"title":"<omitido 4 car.>"})"},
        {"{\"title\":\"\xF0\x9F\x8E\xB5\xC3\xA9\"}", R"({"title":"<omitido 3 car.>"})"},
        {R"({"title":"\\"})", R"({"title":"<omitido 2 car.>"})"},
        {R"({"title":""})", R"({"title":"<omitido 0 car.>"})"},
        // White space of any kind around the colon.
        {"\"title\" :\n\t\"x\"", "\"title\" :\n\t\"<omitido 1 car.>\""},
        {"\"title\"\xC2\xA0:\xE2\x80\xA8\"xy\"", "\"title\"\xC2\xA0:\xE2\x80\xA8\"<omitido 2 car.>\""},
        // Values that are not strings stay.
        {R"({"title":5,"artist":null,"album":{"a":"b"},"artworkData":["x"]})",
         R"({"title":5,"artist":null,"album":{"a":"b"},"artworkData":["x"]})"},
        // Other keys, other spellings, unfinished strings stay.
        {R"({"subtitle":"x","Title":"y","name":"title"})", R"({"subtitle":"x","Title":"y","name":"title"})"},
        {R"("title":"never closed)", R"("title":"never closed)"},
        {"\"title\":\"a\\\nb\"", "\"title\":\"a\\\nb\""},  // an escaped line break is not an escape
        // Every match, left to right; a key's text inside another value goes with that value.
        {R"("title":"a","title":"bc")", R"("title":"<omitido 1 car.>","title":"<omitido 2 car.>")"},
        {R"({"album":"\"title\":\"x\""})", R"({"album":"<omitido 15 car.>"})"},
        {R"(erro: {"title":"x"} e mais)", R"(erro: {"title":"<omitido 1 car.>"} e mais)"},
        {"sem json nenhum", "sem json nenhum"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(redact(input), expected) << input;
        EXPECT_EQ(redactByPattern(input), expected) << input;
    }
}

// 4000 texts from a fixed seed, so any failing text can be reproduced. The pieces mix keys,
// quotes, backslashes, colons, several kinds of white space and line break, multibyte characters
// and an invalid byte.
TEST(SystemNowPlayingReportTest, RedactMatchesThePatternOnRandomText) {
    const std::vector<std::string> pieces = {"\"title\"",
                                             "\"artist\"",
                                             "\"album\"",
                                             "\"artworkData\"",
                                             "\"uniqueIdentifier\"",
                                             "\"",
                                             "\\",
                                             ":",
                                             " ",
                                             "\n",
                                             "\r",
                                             "a",
                                             "\xC3\xA9",
                                             "\xF0\x9F\x8E\xB5",
                                             "{",
                                             "}",
                                             ",",
                                             "\xC2\xA0",
                                             "\xE2\x80\xA8",
                                             "\xC2\x85",
                                             "\t",
                                             "\x0B",
                                             "\xFF",
                                             "1"};
    std::mt19937 random(20);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        // The value runs from 0 to 23 pieces, so the empty text is among the inputs.
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
        // ASSERT stops at the first mismatch, which prints a single failing text.
        ASSERT_EQ(redact(text), redactByPattern(text)) << text;
    }
}

TEST(SystemNowPlayingReportTest, CapturedOutputIsOneRedactedCutLine) {
    // 700 characters keep 600, and the tail reports the 100 left over.
    const std::string a700(700, 'a');
    // 601 three-byte clusters that each count as one character: the cut keeps the first 600 × 3
    // bytes and reports +1.
    const std::string decomposed601 = [] {
        std::string s;
        for (int i = 0; i < 601; ++i) s += "e\xCC\x81";
        return s;
    }();
    const std::pair<std::string, std::string> cases[] = {
        {" \n\t \r\n", "(vazio)"},
        {"", "(vazio)"},
        {"  ok \n", "ok"},
        {"a\nb\r\nc\rd\xE2\x80\xA8"
         "e",
         "a \xE2\x8F\x8E b \xE2\x8F\x8E c \xE2\x8F\x8E d \xE2\x8F\x8E e"},
        {a700, std::string(600, 'a') + "\xE2\x80\xA6 (+100 car.)"},
        {std::string(600, 'b'), std::string(600, 'b')},
        // Characters are user-perceived: an accent written apart counts with its letter.
        {decomposed601, decomposed601.substr(0, 600 * 3) + "\xE2\x80\xA6 (+1 car.)"},
        // Redaction comes before the cut, so a long title never pushes the rest out.
        {R"({"title":")" + std::string(2000, 'x') + R"(","playing":true})",
         R"({"title":"<omitido 2000 car.>","playing":true})"},
        {"{\"title\":\"a\\\"b\"}\n", "{\"title\":\"<omitido 4 car.>\"}"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(captured(input), expected) << input;
}

TEST(SystemNowPlayingReportTest, TruncateKeepsBlanksAndValues) {
    // The line break becomes " ⏎ ", making "abc ⏎ def" 9 characters. The limit of 5 keeps "abc ⏎"
    // and reports the 4 left over.
    EXPECT_EQ(truncate("abc\ndef", 5), "abc \xE2\x8F\x8E\xE2\x80\xA6 (+4 car.)");
    // Blanks at either end stay, because truncate does not trim.
    EXPECT_EQ(truncate("  a  ", 10), "  a  ");
    // The title stays visible, because truncate does not redact.
    EXPECT_EQ(truncate(R"({"title":"x"})", 100), R"({"title":"x"})");
    // A limit of zero keeps nothing, and the tail counts the whole text.
    EXPECT_EQ(truncate("abc", 0), "\xE2\x80\xA6 (+3 car.)");
}

TEST(SystemNowPlayingReportTest, ShortPaths) {
    const struct {
        const char* path;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/home/ana/kelo/build/bin", "/home/ana", "~/kelo/build/bin"},
        {"/home/ana", "/home/ana", "~"},
        {"/home/ana/x", "/home/ana/", "~/x"},
        {"/home/ana2/x", "/home/ana", "/home/ana2/x"},
        {"/usr/bin", "/home/ana", "/usr/bin"},
        {"/home/ana/x", "", "/home/ana/x"},
        {"/x", "/", "/x"},
        {"stream", "/home/ana", "stream"},
    };
    // A home with a trailing slash still matches. The home must end at a path separator, so
    // "/home/ana2" stays. An empty home, a home of "/" and a relative path leave the path
    // unchanged.
    for (const auto& c : cases) EXPECT_EQ(shortPath(c.path, c.home), c.expected) << c.path << " " << c.home;
}

// A receiving stream with no run and no verdict. The adapter path is already written with "~", and
// stderr holds a title so the report's stderr line shows redaction.
Input baseInput() {
    Input input;
    input.enabled = true;
    input.macOS = "Debian GNU/Linux 12 (bookworm); kernel 6.1.0";
    input.adapterPath = "~/kelo/build/bin";
    input.adapterPlace = "ao lado do executável";
    input.adapterVersion = "0.1.0";
    input.status = SystemNowPlayingStatus::receiving();
    input.streamCommand = "~/kelo/build/bin/kelo-nowplaying-adapter stream --micros --debounce=150";
    input.streamLines = 12;
    input.invalidLines = 1;
    input.now = Date(std::chrono::seconds(1'700'000'100));
    // 2.1 s before `now` (1'700'000'097'900 ms against 1'700'000'100 s), which the report shows as
    // "há 2 s".
    input.lastEventAt = Date(std::chrono::milliseconds(1'700'000'097'900));
    input.electedApp = "org.mpris.MediaPlayer2.mpv";
    input.electedIsPlaying = true;
    input.restartCount = 2;
    input.streamStderr = "aviso: {\"title\":\"Song\"}\n";
    return input;
}

// With neither a last run nor a last verdict, a single line says the test has not run.
// sendFailures is left at 0 and appears as such.
TEST(SystemNowPlayingReportTest, ReportOfTwelveLines) {
    const auto report = lines(baseInput());
    const std::vector<std::string> expected = {
        "Ligado: sim (padrão; não pede permissão)",
        "Linux: Debian GNU/Linux 12 (bookworm); kernel 6.1.0",
        "Adaptador: 0.1.0 em ~/kelo/build/bin (ao lado do executável)",
        "Estado do stream: ativo (recebendo dados)",
        "Comando do stream: ~/kelo/build/bin/kelo-nowplaying-adapter stream --micros --debounce=150",
        "Linhas recebidas: 12 (inválidas: 1); reinícios: 2",
        "Último evento: há 2 s",
        "App eleito pelo sistema: org.mpris.MediaPlayer2.mpv (tocando)",
        "Falhas de controle (send): 0",
        R"(stderr do stream (truncado): aviso: {"title":"<omitido 4 car.>"})",
        R"(Último teste: ainda não rodou (use "Testar Now Playing"))",
        "Obs.: o veredito vem do `get` do adaptador (leitura MPRIS no barramento de sessão). Causa de falhas no "
        "Linux: NÃO confirmada.",
    };
    EXPECT_EQ(report, expected);
}

// Turning the stream off gives "Ligado: não". Reset optionals show "nenhum", and an empty stderr
// shows "(vazio)". A run and a verdict together give four run lines, the health-check line and the
// note.
TEST(SystemNowPlayingReportTest, ReportOfSixteenLines) {
    Input input = baseInput();
    input.enabled = false;
    input.lastEventAt.reset();
    input.electedApp.reset();
    input.streamStderr = "";
    SystemNowPlayingRun run;
    run.command = "~/kelo/build/bin/kelo-nowplaying-adapter get --micros --no-artwork";
    run.exitCode = 0;
    run.standardOutput = R"({"bundleIdentifier":"a","title":"T","playing":true})";
    run.seconds = 0.125;
    input.lastRun = run;
    input.lastVerdict = SystemNowPlayingVerdict::reading("org.videolan.vlc", false);
    const auto report = lines(input);
    ASSERT_EQ(report.size(), 16u);
    EXPECT_EQ(report[0], "Ligado: não");
    EXPECT_EQ(report[6], "Último evento: nenhum");
    EXPECT_EQ(report[7], "App eleito pelo sistema: nenhum");
    EXPECT_EQ(report[9], "stderr do stream (truncado): (vazio)");
    EXPECT_EQ(report[10], "Último teste, comando: ~/kelo/build/bin/kelo-nowplaying-adapter get --micros --no-artwork");
    // Seconds are shown with two decimals, so 0.125 appears as 0.12.
    EXPECT_EQ(report[11], "Último teste, saída: 0; 0.12 s");
    EXPECT_EQ(
        report[12],
        R"(Último teste, stdout (truncado, sem título/artista/capa): {"bundleIdentifier":"a","title":"<omitido 1 car.>","playing":true})");
    EXPECT_EQ(report[13], "Último teste, stderr (truncado): (vazio)");
    // The verdict text is used as given: the VLC id shows as "VLC", and false shows "pausado".
    EXPECT_EQ(report[14], "Health-check (get real): leu o sistema: VLC, pausado");
    EXPECT_TRUE(report[15].starts_with("Obs.: "));
}

// Optional state with no value, a clock that went back, and a run that failed to start. The line
// count depends on which of the run and the verdict are present.
TEST(SystemNowPlayingReportTest, ReportVariants) {
    Input input = baseInput();
    input.electedIsPlaying.reset();
    input.lastEventAt = input.now + std::chrono::seconds(5);  // a clock that stepped back
    SystemNowPlayingRun run;
    run.exitCode = -1;
    run.launchError = "No such file or directory";
    run.timedOut = true;
    run.seconds = 8.004;
    input.lastRun = run;
    const auto report = lines(input);
    ASSERT_EQ(report.size(), 15u);  // a run without a verdict
    // An event dated after `now` shows 0 s rather than a negative age.
    EXPECT_EQ(report[6], "Último evento: há 0 s");
    // With no playing state known, the elected app shows "pausado".
    EXPECT_EQ(report[7], "App eleito pelo sistema: org.mpris.MediaPlayer2.mpv (pausado)");
    // A launch error gives "não iniciou", the time-out adds its note, and 8.004 is shown as 8.00.
    EXPECT_EQ(report[11], "Último teste, saída: não iniciou (estourou o tempo); 8.00 s");

    input.lastRun.reset();
    input.lastVerdict = SystemNowPlayingVerdict::timedOut();
    // A verdict without a run gives 13 lines.
    EXPECT_EQ(lines(input).size(), 13u);
}

}  // namespace
}  // namespace kelo
