#pragma once

#include "core/music/PlayerDirectory.hpp"
#include "core/nowplaying/AdapterArtwork.hpp"
#include "core/nowplaying/AdapterElection.hpp"
#include "core/nowplaying/AdapterPayloadWriter.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <QTimer>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace kelo {

class MPRISPlayerWatcher;
class ReportedPlayerBus;
class SessionBus;

// What the command line asks for.
struct AdapterCommandLine {
    enum class Mode { stream, get, send };

    Mode mode = Mode::get;
    int debounceMilliseconds = 150;
    bool artwork = true;
    int sendCommand = -1;  // 0 play, 1 pause, 4 next, 5 previous

    // Exit status 2 and the reason for anything else.
    struct Refusal {
        std::string reason;
    };
    static std::variant<AdapterCommandLine, Refusal> parse(const std::vector<std::string>& words);
};

// Ends the process at once when its standard output is closed by the reader,
// even while nothing is being written.
void exitWhenStandardOutputCloses();

// One command of the adapter over the players of a bus. `finished` is called
// with the exit status when a one-shot command is done; the stream never
// finishes by itself.
//
// A get or a send has no history of who turned Playing when, so it asks the
// stream of the same bus which player its last line described (the stream
// answers through `ReportedPlayerBus` once it has written a line) and acts on that
// one: what Kelo shows is what it commands. Without a stream it elects alone.
class NowPlayingAdapter {
public:
    using Finished = std::function<void(int status)>;

    // `bus` must outlive the adapter.
    NowPlayingAdapter(const SessionBus& bus, AdapterCommandLine command, Finished finished);
    ~NowPlayingAdapter();

    void start();

private:
    // The players as they stand, in name order, told to the election.
    void electAll();
    void tell(const std::string& name);
    void scheduleFlush();
    void flush();
    // Reads the elected player's Position and hands over its payload.
    void report(const std::string& name, std::function<void(AdapterPayloadWriter::Payload)> done);
    // Asks the stream of this bus for the player it last reported, then calls
    // `decided` with it: nothing when none is reported, our own election when
    // no stream answers.
    void chooseTarget(std::function<void(std::optional<std::string>)> decided);
    void answerGet();
    void getFor(const std::optional<std::string>& target);
    // The get's one answer: the payload, or null.
    void reply(const std::optional<AdapterPayloadWriter::Payload>& payload);
    void answerSend();
    void sendTo(const std::optional<std::string>& target);
    // The stream: the line just written described `name` (empty: nothing plays).
    void reported(const std::string& name);
    void finish(int status);

    AdapterCommandLine command_;
    Finished finished_;
    const SessionBus& bus_;
    QObject context_;
    std::unique_ptr<MPRISPlayerWatcher> watcher_;
    PlayerDirectory directory_;
    AdapterElection election_;
    AdapterArtworkReader artwork_;
    QTimer debounce_;
    QTimer guard_;
    bool done_ = false;
    // The stream: what the last line said, the players that jumped since, and
    // the flush whose Position read is awaited.
    std::optional<std::string> lastIdentity_;
    std::set<std::string> seeked_;
    int flushes_ = 0;
    // What the stream tells the one-shot commands; registered after its first line.
    std::unique_ptr<ReportedPlayerBus> reporter_;
    bool reporterComplained_ = false;
};

}  // namespace kelo
