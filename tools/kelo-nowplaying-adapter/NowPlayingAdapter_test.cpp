// The adapter as Kelo runs it: the built program, on a private bus, with a
// fake player and with mpv.

#include "core/nowplaying/AdapterPayload.hpp"
#include "core/nowplaying/SystemNowPlayingFeed.hpp"
#include "core/text/Graphemes.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/FakeMPRISPlayer.hpp"
#include "Kelo/testing/MpvPlayer.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/WavWriter.hpp"

#include <csignal>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelo {
namespace {

using testing::FakeMPRISPlayer;

// The length is given explicitly because the literal contains null characters that would otherwise
// end the string early. Tests expect exactly these bytes back, typed image/png.
const std::string kPNG("\x89PNG\r\n\x1a\n\0\0\0\rIHDRcover", 21);

// One run of the adapter, its standard output gathered line by line while the
// test's event loop keeps the fake players answering.
class AdapterRun {
public:
    // Standard output is split on newlines as it arrives. An unfinished tail waits in pending_
    // until its newline comes, so lines_ only ever holds complete lines. Output is gathered only
    // while the caller runs the event loop.
    AdapterRun(const QProcessEnvironment& environment, const QStringList& arguments,
               const QString& program = KELO_ADAPTER_BINARY) {
        process_.setProcessEnvironment(environment);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] {
            pending_ += process_.readAllStandardOutput().toStdString();
            for (std::size_t feed; (feed = pending_.find('\n')) != std::string::npos;) {
                lines_.push_back(pending_.substr(0, feed));
                pending_.erase(0, feed + 1);
            }
        });
        process_.start(program, arguments);
    }
    // A process still running is killed and waited on for up to 5 s, so no adapter outlives its
    // test.
    ~AdapterRun() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Runs the event loop until at least count complete lines have arrived, returning false if ms
    // pass first.
    bool waitForLines(std::size_t count, int ms = 10000) {
        return testing::processEventsUntil([&] { return lines_.size() >= count; }, ms);
    }
    bool waitForExit(int ms = 10000) {
        return testing::processEventsUntil([&] { return process_.state() == QProcess::NotRunning; }, ms);
    }
    const std::vector<std::string>& lines() const { return lines_; }
    // Joins the complete lines, each with its newline, then appends any unterminated tail. A get
    // that prints null therefore compares equal to "null\n".
    std::string output() const {
        std::string all;
        for (const auto& line : lines_) all += line + "\n";
        return all + pending_;
    }
    std::string error() { return process_.readAllStandardError().toStdString(); }
    QProcess& process() { return process_; }

private:
    QProcess process_;
    std::vector<std::string> lines_;
    std::string pending_;
};

// A fixed reference date is passed to every parse, so timing fields in assertions do not depend on
// the clock.
const Date kNow = AdapterPayload::dateFromEpochMicros(1.8e15).value();

// A fresh feed parses each line, so no earlier line affects the result. An invalid line fails the
// current test but still returns its state.
std::optional<SystemNowPlayingState> stateOf(const std::string& line) {
    SystemNowPlayingFeed feed;
    const auto event = feed.ingest(line, kNow);
    EXPECT_FALSE(event.isInvalid()) << line;
    return event.state;
}

// A stream line's title and playing flag, or "vazio".
std::string summary(const std::string& line) {
    // Produces "bundle title tocando" or "bundle title pausado", so one string comparison checks
    // the elected player, its track and its play state.
    const auto state = stateOf(line);
    if (!state) return "vazio";
    return state->bundleID + " " + state->title + (state->isPlaying ? " tocando" : " pausado");
}

class NowPlayingAdapterTest : public ::testing::Test {
protected:
    // Every test is skipped when the private bus could not be started, and the skip carries the
    // bus's reason.
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    }

    // A get run to its end: exit status and output.
    std::pair<int, std::string> get(const QStringList& extra = {"--micros", "--no-artwork"}) {
        // The defaults --micros --no-artwork keep replies free of cover data. The exit code is
        // read only after waitForExit has returned.
        AdapterRun run(bus.environment(), QStringList{"get"} + extra);
        EXPECT_TRUE(run.waitForExit());
        return {run.process().exitCode(), run.output()};
    }
    std::pair<int, std::string> send(const QString& number) {
        // Returns standard error rather than standard output, because send reports its reasons
        // there.
        AdapterRun run(bus.environment(), {"send", number});
        EXPECT_TRUE(run.waitForExit());
        return {run.process().exitCode(), run.error()};
    }
    std::unique_ptr<AdapterRun> stream() {
        // The 150 ms debounce merges changes made back to back within a test into one line.
        return std::make_unique<AdapterRun>(bus.environment(), QStringList{"stream", "--micros", "--debounce=150"});
    }

    testing::PrivateBus bus;
};

void play(FakeMPRISPlayer& player, const QString& id, const QString& title, const QString& artUrl = {}) {
    // The duration is in microseconds: 180'000'000 is a 180 s track, and the tests expect it back
    // as 180.0.
    player.setTrack({id, title, {"Ana"}, "LP", 180'000'000, artUrl});
    player.setPlaybackStatus("Playing");
}

// With no player, get prints null and exits 0. With a player at 61'000'000 µs, the reply carries
// 61 s elapsed and 180 s duration, which checks the microsecond-to-second conversion and that
// Position was read.
TEST_F(NowPlayingAdapterTest, GetAnswersThePlayerOrNull) {
    const auto [noneStatus, none] = get();
    EXPECT_EQ(noneStatus, 0);
    EXPECT_EQ(none, "null\n");

    FakeMPRISPlayer spotify(bus);
    play(spotify, "4uLU", "Águas de Março");
    spotify.setPosition(61'000'000);
    const auto [status, reply] = get();
    EXPECT_EQ(status, 0);
    const auto event = SystemNowPlayingFeed::parseGet(reply, kNow);
    ASSERT_TRUE(event.isState()) << reply;
    EXPECT_EQ(event.state->bundleID, "com.spotify.client");
    EXPECT_EQ(event.state->title, "Águas de Março");
    EXPECT_EQ(event.state->artist, "Ana");
    EXPECT_TRUE(event.state->isPlaying);
    EXPECT_EQ(event.state->duration, 180.0);
    EXPECT_EQ(event.state->elapsedAtReference, 61.0);
    EXPECT_EQ(event.state->uniqueID, "spotify:track:4uLU");
    EXPECT_NEAR(secondsBetween(event.state->referenceDate, currentDate()), 0, 30);
}

TEST_F(NowPlayingAdapterTest, TheStreamFollowsTheElection) {
    // Walks the election rules in turn. The newest player to start playing wins, and its pause
    // hands over to one still playing. When none plays, the last elected stays. When it leaves,
    // the most recently paused of the rest is chosen. With an empty DesktopEntry, the expected
    // bundle ID is "mpris.b", taken from the bus name.
    auto run = stream();
    ASSERT_TRUE(run->waitForLines(1));
    EXPECT_EQ(run->lines()[0], R"({"payload":{},"diff":false})");

    auto a = std::make_unique<FakeMPRISPlayer>(bus, "org.mpris.MediaPlayer2.a");
    a->setRootProperty("DesktopEntry", "player-a");
    play(*a, "1", "Um");
    ASSERT_TRUE(run->waitForLines(2));
    EXPECT_EQ(summary(run->lines()[1]), "player-a Um tocando");

    FakeMPRISPlayer b(bus, "org.mpris.MediaPlayer2.b.instance77");
    b.setRootProperty("DesktopEntry", "");
    play(b, "2", "Dois");
    ASSERT_TRUE(run->waitForLines(3));
    EXPECT_EQ(summary(run->lines()[2]), "mpris.b Dois tocando");

    // The latest to play pauses: the one still playing is elected.
    b.setPlaybackStatus("Paused");
    ASSERT_TRUE(run->waitForLines(4));
    EXPECT_EQ(summary(run->lines()[3]), "player-a Um tocando");

    // Nobody plays: the last elected stays, though b paused before it.
    a->setPlaybackStatus("Paused");
    ASSERT_TRUE(run->waitForLines(5));
    EXPECT_EQ(summary(run->lines()[4]), "player-a Um pausado");

    // It leaves: the most recently paused of those left.
    a.reset();
    ASSERT_TRUE(run->waitForLines(6));
    EXPECT_EQ(summary(run->lines()[5]), "mpris.b Dois pausado");

    b.quit();
    ASSERT_TRUE(run->waitForLines(7));
    EXPECT_EQ(run->lines()[6], R"({"payload":{},"diff":false})");
    // Waits twice the debounce to confirm the empty payload is written only once.
    testing::processEventsFor(300);
    EXPECT_EQ(run->lines().size(), 7u);
}

TEST_F(NowPlayingAdapterTest, ChangesWithinTheDebounceMakeOneLineAndNothingNewMakesNone) {
    // Four track changes inside one 150 ms window yield one line, showing the last track. A
    // property outside the payload leaves the identity unchanged, so no line follows. A Seeked
    // signal alone must force a line even though only the position moved.
    FakeMPRISPlayer spotify(bus);
    play(spotify, "1", "Primeira");
    auto run = stream();
    ASSERT_TRUE(run->waitForLines(1));
    EXPECT_EQ(summary(run->lines()[0]), "com.spotify.client Primeira tocando");

    for (int i = 2; i <= 5; ++i) play(spotify, QString::number(i), "Faixa " + QString::number(i));
    ASSERT_TRUE(run->waitForLines(2));
    testing::processEventsFor(500);
    ASSERT_EQ(run->lines().size(), 2u);
    EXPECT_EQ(summary(run->lines()[1]), "com.spotify.client Faixa 5 tocando");

    // A property the payload does not carry changes: no line.
    spotify.setPlayerProperty("Volume", 0.5);
    testing::processEventsFor(500);
    EXPECT_EQ(run->lines().size(), 2u);

    // A jump changes nothing but the position, and is told.
    spotify.setPosition(90'000'000);
    // The signal is sent by hand with 90'000'000 µs, which the new line must show as 90 s elapsed.
    QDBusMessage seeked =
        QDBusMessage::createSignal(FakeMPRISPlayer::objectPath, FakeMPRISPlayer::playerInterface, "Seeked");
    seeked << qlonglong{90'000'000};
    spotify.connection().send(seeked);
    ASSERT_TRUE(run->waitForLines(3));
    EXPECT_NEAR(stateOf(run->lines()[2])->elapsedAtReference, 90, 0.01);
}

TEST_F(NowPlayingAdapterTest, TextsAreCutBeforeTheyAreWritten) {
    // A 400-character unique ID and a 5000-character title must arrive cut to 256 characters and
    // 1000 graphemes respectively.
    FakeMPRISPlayer spotify(bus);
    play(spotify, QString(400, 'i'), QString(5000, QChar(0x00E9)));
    const auto [status, reply] = get();
    EXPECT_EQ(status, 0);
    const auto event = SystemNowPlayingFeed::parseGet(reply, kNow);
    ASSERT_TRUE(event.isState());
    EXPECT_EQ(text::graphemeCount(event.state->title), 1000u);
    EXPECT_EQ(event.state->uniqueID.value().size(), 256u);
}

TEST_F(NowPlayingAdapterTest, CoversComeOnlyFromRegularImageFiles) {
    // A regular file behind a file URL comes through whole with its type. A device file, an http
    // URL, a folder and a missing file must each give a line without artwork. Each pass changes
    // the title, so every URL produces a new identity and a new line to inspect.
    QTemporaryDir folder;
    const QString cover = folder.filePath("capa.png");
    {
        QFile file(cover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kPNG.data(), static_cast<qint64>(kPNG.size()));
    }
    FakeMPRISPlayer spotify(bus);
    play(spotify, "1", "Com capa", "file://" + cover);
    auto run = stream();
    ASSERT_TRUE(run->waitForLines(1));
    auto state = stateOf(run->lines()[0]);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->artworkData, Bytes(kPNG.begin(), kPNG.end()));
    EXPECT_EQ(state->artworkMimeType, "image/png");

    // A get without artwork leaves it out.
    const auto [status, reply] = get();
    EXPECT_EQ(reply.find("artworkData"), std::string::npos);

    for (const QString& url : {QString("file:///dev/zero"), QString("http://example.com/a.png"),
                               "file://" + folder.path(), "file://" + folder.filePath("missing.png")}) {
        play(spotify, "1", "Outra capa " + url, url);
        const std::size_t before = run->lines().size();
        ASSERT_TRUE(run->waitForLines(before + 1)) << url.toStdString();
        state = stateOf(run->lines().back());
        ASSERT_TRUE(state);
        EXPECT_EQ(state->artworkData, std::nullopt) << url.toStdString();
    }
}

TEST_F(NowPlayingAdapterTest, SendChecksThePlayerAndAnswersWithItsStatus) {
    // Parse refusals exit 2, and a send with no player exits 1 with a message. Each of the four
    // commands exits 0 against a paused player. A false capability flag or an error reply from the
    // player exits 1.
    EXPECT_EQ(send("7").first, 2);
    EXPECT_EQ(send("x").first, 2);
    const auto [nobody, why] = send("1");
    EXPECT_EQ(nobody, 1);
    EXPECT_NE(why.find("nenhum player"), std::string::npos);

    FakeMPRISPlayer spotify(bus);
    play(spotify, "1", "Faixa");
    spotify.setPlaybackStatus("Paused");
    spotify.clearCalls();
    EXPECT_EQ(send("0").first, 0);
    EXPECT_EQ(spotify.playerProperty("PlaybackStatus").toString(), "Playing");
    EXPECT_EQ(send("1").first, 0);
    EXPECT_EQ(spotify.playerProperty("PlaybackStatus").toString(), "Paused");
    EXPECT_EQ(send("4").first, 0);
    EXPECT_EQ(send("5").first, 0);
    EXPECT_TRUE(spotify.calls().contains("Next") && spotify.calls().contains("Previous"));

    spotify.setPlayerProperty("CanGoNext", false);
    const auto [refused, flag] = send("4");
    EXPECT_EQ(refused, 1);
    EXPECT_NE(flag.find("CanGoNext"), std::string::npos);
    spotify.setErrorReply("Previous", "org.mpris.MediaPlayer2.Error.Failed");
    EXPECT_EQ(send("5").first, 1);
}

// Two players play at once: a one-shot command has no history of who started
// last, so it must act on the one the stream reported, whatever the names' order.
TEST_F(NowPlayingAdapterTest, SendAndGetActOnThePlayerTheStreamReported) {
    // Both start orders are run, so the outcome cannot come from name order. The second player to
    // play is shown, and get and send must act on that player even though the other is also
    // playing.
    for (const bool laterNameFirst : {false, true}) {
        SCOPED_TRACE(laterNameFirst ? "b toca primeiro" : "a toca primeiro");
        auto run = stream();
        ASSERT_TRUE(run->waitForLines(1));
        FakeMPRISPlayer a(bus, "org.mpris.MediaPlayer2.a");
        FakeMPRISPlayer b(bus, "org.mpris.MediaPlayer2.b");
        a.setRootProperty("DesktopEntry", "player-a");
        b.setRootProperty("DesktopEntry", "player-b");
        FakeMPRISPlayer& first = laterNameFirst ? b : a;
        FakeMPRISPlayer& second = laterNameFirst ? a : b;
        play(first, "1", "Primeiro");
        ASSERT_TRUE(run->waitForLines(2));
        play(second, "2", "Segundo");
        ASSERT_TRUE(run->waitForLines(3));
        const std::string shown = laterNameFirst ? "player-a Segundo tocando" : "player-b Segundo tocando";
        ASSERT_EQ(summary(run->lines().back()), shown);

        const auto [status, reply] = get();
        EXPECT_EQ(status, 0);
        const auto event = SystemNowPlayingFeed::parseGet(reply, kNow);
        ASSERT_TRUE(event.isState()) << reply;
        EXPECT_EQ(event.state->title, "Segundo");

        first.clearCalls();
        second.clearCalls();
        const auto [sent, error] = send("1");
        EXPECT_EQ(sent, 0) << error;
        EXPECT_EQ(second.playerProperty("PlaybackStatus").toString(), "Paused");
        EXPECT_EQ(first.playerProperty("PlaybackStatus").toString(), "Playing");
        EXPECT_FALSE(first.calls().contains("Pause"));

        // The stream then shows the one still playing, and the next command goes there.
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return summary(run->lines().back()).find("Primeiro tocando") != std::string::npos; }));
        // After the stream has moved to the first player, the next send pauses that one, so each
        // one-shot command reads the report anew.
        EXPECT_EQ(send("1").first, 0);
        EXPECT_EQ(first.playerProperty("PlaybackStatus").toString(), "Paused");
    }
}

TEST_F(NowPlayingAdapterTest, SigtermOrAClosedOutputEndsTheStreamAtOnce) {
    {
        auto run = stream();
        ASSERT_TRUE(run->waitForLines(1));
        ::kill(static_cast<pid_t>(run->process().processId()), SIGTERM);
        ASSERT_TRUE(run->waitForExit(2000));
        EXPECT_EQ(run->process().exitStatus(), QProcess::CrashExit);
    }
    // Its reader takes one line and leaves; the shell ends once the adapter has.
    AdapterRun piped(bus.environment(),
                     {"-c", "\"$0\" stream --micros --debounce=150 | head -n 1", KELO_ADAPTER_BINARY}, "/bin/sh");
    ASSERT_TRUE(piped.waitForExit(3000));
    EXPECT_EQ(piped.lines(), std::vector<std::string>{R"({"payload":{},"diff":false})"});
}

TEST_F(NowPlayingAdapterTest, BadCommandLinesAndAMissingBusAreRefused) {
    // Every argument list here is refused by parse with status 2. Afterwards the session bus
    // address is removed and the runtime folder left empty, so get must exit 1 with a message on
    // standard error and print nothing on standard output.
    for (const QStringList& arguments :
         {QStringList{}, QStringList{"play"}, QStringList{"stream", "--bogus"}, QStringList{"stream", "--debounce=-1"},
          QStringList{"send"}, QStringList{"get", "--debounce=10"}}) {
        AdapterRun run(bus.environment(), arguments);
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.process().exitCode(), 2) << arguments.join(' ').toStdString();
    }
    QTemporaryDir runtime;
    QProcessEnvironment alone = bus.environment();
    alone.remove("DBUS_SESSION_BUS_ADDRESS");
    alone.insert("XDG_RUNTIME_DIR", runtime.path());
    AdapterRun run(alone, {"get", "--micros", "--no-artwork"});
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.process().exitCode(), 1);
    EXPECT_NE(run.error().find("sem barramento de sessão"), std::string::npos);
    EXPECT_EQ(run.output(), "");
}

class NowPlayingAdapterMpvTest : public NowPlayingAdapterTest {
protected:
    void SetUp() override {
        // Skips when the base test skipped or mpv is missing. Otherwise it writes a 3 s WAV whose
        // tags the later tests expect back as title, artist and album.
        NowPlayingAdapterTest::SetUp();
        if (IsSkipped()) return;
        if (const QString missing = testing::MpvPlayer::missingProgram(); !missing.isEmpty()) {
            GTEST_SKIP() << "sem player MPRIS real: " << missing.toStdString();
        }
        track = folder.filePath("faixa.wav");
        ASSERT_TRUE(testing::WavWriter::write(track, 3, {"Garota de Ipanema", "Tom Jobim", "Getz/Gilberto"}));
    }

    // Until mpv has read the file it names the track after it.
    bool waitForTitle(testing::MpvPlayer&) {
        // Polls full get runs for up to 15 s until the reply carries the tagged title. The player
        // argument is not used.
        return testing::processEventsUntil(
            [&] {
                const auto event = SystemNowPlayingFeed::parseGet(get().second, kNow);
                return event.isState() && event.state->title == "Garota de Ipanema";
            },
            15000);
    }

    QString playbackStatus(const testing::MpvPlayer& mpv) {
        // Queries PlaybackStatus straight from the player over a separate connection, bypassing
        // the adapter. A reply without arguments, such as an error or timeout, gives an empty
        // string.
        QDBusConnection probe = bus.connect("probe");
        auto get = QDBusMessage::createMethodCall(mpv.busName(), FakeMPRISPlayer::objectPath,
                                                  "org.freedesktop.DBus.Properties", "Get");
        get << QString(FakeMPRISPlayer::playerInterface) << QString("PlaybackStatus");
        const QDBusMessage reply = probe.call(get, QDBus::Block, 2000);
        bus.disconnect(probe);
        if (reply.arguments().isEmpty()) return {};
        return reply.arguments().first().value<QDBusVariant>().variant().toString();
    }

    QTemporaryDir folder;
    QString track;
};

// The bundle ID is expected to be "mpv", the tags must come through, and the 3 s file must report
// a duration within 0.05 s.
TEST_F(NowPlayingAdapterMpvTest, GetPrintsMpvsTitle) {
    testing::MpvPlayer mpv(bus, track);
    ASSERT_TRUE(mpv.start()) << mpv.problem().toStdString();
    ASSERT_TRUE(waitForTitle(mpv));
    const auto event = SystemNowPlayingFeed::parseGet(get().second, kNow);
    ASSERT_TRUE(event.isState());
    EXPECT_EQ(event.state->bundleID, "mpv");
    EXPECT_EQ(event.state->artist, "Tom Jobim");
    EXPECT_EQ(event.state->album, "Getz/Gilberto");
    ASSERT_TRUE(event.state->duration);
    EXPECT_NEAR(*event.state->duration, 3.0, 0.05);
}

// The first line must show mpv playing, and a Pause called outside the adapter must produce the
// very next line, paused, with the same title.
TEST_F(NowPlayingAdapterMpvTest, APauseIsTheStreamsNextLine) {
    testing::MpvPlayer mpv(bus, track);
    ASSERT_TRUE(mpv.start()) << mpv.problem().toStdString();
    ASSERT_TRUE(waitForTitle(mpv));
    auto run = stream();
    ASSERT_TRUE(run->waitForLines(1));
    ASSERT_TRUE(stateOf(run->lines()[0]).value_or(SystemNowPlayingState{}).isPlaying) << run->lines()[0];
    const std::size_t before = run->lines().size();

    QDBusConnection control = bus.connect("control");
    control.call(QDBusMessage::createMethodCall(mpv.busName(), FakeMPRISPlayer::objectPath,
                                                FakeMPRISPlayer::playerInterface, "Pause"),
                 QDBus::Block, 2000);
    ASSERT_TRUE(run->waitForLines(before + 1));
    const auto paused = stateOf(run->lines()[before]);
    ASSERT_TRUE(paused);
    EXPECT_FALSE(paused->isPlaying);
    EXPECT_EQ(paused->title, "Garota de Ipanema");
    bus.disconnect(control);
}

// A send of 1 must exit 0, and the real player must reach Paused within the default wait.
TEST_F(NowPlayingAdapterMpvTest, SendOnePausesMpv) {
    testing::MpvPlayer mpv(bus, track);
    ASSERT_TRUE(mpv.start()) << mpv.problem().toStdString();
    ASSERT_TRUE(waitForTitle(mpv));
    EXPECT_EQ(playbackStatus(mpv), "Playing");
    const auto [status, error] = send("1");
    EXPECT_EQ(status, 0) << error;
    EXPECT_TRUE(testing::processEventsUntil([&] { return playbackStatus(mpv) == "Paused"; }));
}

// A cover.png beside the track is expected to reach the stream's first line as the exact bytes,
// typed image/png.
TEST_F(NowPlayingAdapterMpvTest, ACoverBesideTheTrackArrivesAsArtwork) {
    {
        QFile file(folder.filePath("cover.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kPNG.data(), static_cast<qint64>(kPNG.size()));
    }
    testing::MpvPlayer mpv(bus, track);
    ASSERT_TRUE(mpv.start()) << mpv.problem().toStdString();
    ASSERT_TRUE(waitForTitle(mpv));
    auto run = stream();
    ASSERT_TRUE(run->waitForLines(1));
    const auto state = stateOf(run->lines()[0]);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->artworkData, Bytes(kPNG.begin(), kPNG.end())) << run->lines()[0].substr(0, 400);
    EXPECT_EQ(state->artworkMimeType, "image/png");
}

}  // namespace
}  // namespace kelo
