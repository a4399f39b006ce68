/*
 * Runs one adapter command over the MPRIS players on a session bus: a continuous stream of lines
 * describing the elected player, or a one-shot get or send. The stream feeds each watcher change
 * into an AdapterElection and debounces changes with a single-shot timer. On flush it reads the
 * winner's Position and writes a line only when the identity changed or the winner seeked, then
 * publishes the winner's name through ReportedPlayerBus. Get and send start on the watcher's ready
 * signal or the 7 s guard, whichever comes first. They ask a running stream which player it
 * reported, elect on their own when none answers, and end through finish with an exit status.
 */
#include "tools/kelo-nowplaying-adapter/NowPlayingAdapter.hpp"

#include "Kelo/platform/MPRISDBus.hpp"
#include "Kelo/platform/MPRISPlayerWatcher.hpp"
#include "Kelo/platform/ReportedPlayerBus.hpp"
#include "Kelo/platform/SessionBus.hpp"

#include <cerrno>
#include <charconv>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace kelo {

namespace {

// A get or send must answer within 8 s (the runner's limit): what is known by
// then is answered, whoever has not.
constexpr int oneShotBudgetMs = 7000;

// Loops because write may accept only part of the text, and each pass drops the bytes already
// taken. EINTR retries; any other failure or a zero-byte write ends the process at once with
// status 1, skipping exit handlers.
void writeAll(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        // Nobody reads us any more (SIGPIPE already ended us unless it is ignored).
        if (n <= 0) ::_exit(1);
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void writeLine(const std::string& line) {
    writeAll(line + "\n");
}

// Best effort: the single write's result is ignored, so a short or failed write to standard error
// drops the message.
void complain(const std::string& message) {
    const std::string line = "kelo-nowplaying-adapter: " + message + "\n";
    [[maybe_unused]] const auto n = ::write(STDERR_FILENO, line.data(), line.size());
}

// Pairs the MPRIS method to call with the capability property that sendTo requires to be true
// before calling it.
struct PlayerMethod {
    const char* method;
    const char* flag;
};

// Only 0, 1, 4 and 5 map to a method; any other number, such as 2 or 7, yields nullopt, which
// parse uses to refuse the send.
std::optional<PlayerMethod> methodFor(int command) {
    switch (command) {
        case 0:
            return PlayerMethod{"Play", "CanPlay"};
        case 1:
            return PlayerMethod{"Pause", "CanPause"};
        case 4:
            return PlayerMethod{"Next", "CanGoNext"};
        case 5:
            return PlayerMethod{"Previous", "CanGoPrevious"};
        default:
            return std::nullopt;
    }
}

// A player counts as having a track only when its title is present and non-empty.
bool hasTrack(const MPRISPlayerState& state) {
    const auto title = state.title();
    return title && !title->empty();
}

}  // namespace

// The first word picks the mode. For send, the second word must parse completely as a mapped
// number, so "1x" and a missing word are both refused. Later words are checked against the mode:
// --micros is accepted anywhere, --no-artwork only for stream and get, and --debounce=N only for
// stream with N in 0..10000. Anything else, including an option that is valid only in another
// mode, such as get --debounce=10, returns a Refusal.
std::variant<AdapterCommandLine, AdapterCommandLine::Refusal>
AdapterCommandLine::parse(const std::vector<std::string>& words) {
    const std::string usage = "uso: kelo-nowplaying-adapter stream [--micros] [--debounce=MS] | get [--micros] "
                              "[--no-artwork] | send 0|1|4|5";
    if (words.empty()) return Refusal{usage};
    AdapterCommandLine command;
    std::size_t next = 1;
    if (words[0] == "stream") {
        command.mode = Mode::stream;
    } else if (words[0] == "get") {
        command.mode = Mode::get;
    } else if (words[0] == "send") {
        command.mode = Mode::send;
        const std::string& number = words.size() > 1 ? words[1] : std::string();
        int value = -1;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (number.empty() || error != std::errc() || end != number.data() + number.size() || !methodFor(value)) {
            return Refusal{"comando de send desconhecido: \"" + number + "\" (use 0, 1, 4 ou 5)"};
        }
        command.sendCommand = value;
        next = 2;
    } else {
        return Refusal{usage};
    }
    constexpr std::string_view debounce = "--debounce=";
    for (std::size_t i = next; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--micros") continue;  // times are always in microseconds
        if (word == "--no-artwork" && command.mode != Mode::send) {
            command.artwork = false;
        } else if (word.rfind(debounce, 0) == 0 && command.mode == Mode::stream) {
            const std::string_view digits = std::string_view(word).substr(debounce.size());
            int ms = -1;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || ms < 0 ||
                ms > 10000) {
                return Refusal{"--debounce quer milissegundos de 0 a 10000"};
            }
            command.debounceMilliseconds = ms;
        } else {
            return Refusal{"opção desconhecida: " + word + "\n" + usage};
        }
    }
    return command;
}

// A detached thread blocks in poll with no events requested, because POLLERR and POLLHUP are
// reported regardless. Either one ends the process with status 0. An invalid descriptor, or a poll
// failure other than EINTR, only ends the thread and leaves the process running.
void exitWhenStandardOutputCloses() {
    std::thread([] {
        // No events asked for: only an error or a hang-up (the reader went away) wakes it.
        pollfd output{STDOUT_FILENO, 0, 0};
        for (;;) {
            const int ready = ::poll(&output, 1, -1);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0 || (output.revents & POLLNVAL) != 0) return;
            if ((output.revents & (POLLERR | POLLHUP)) != 0) ::_exit(0);
        }
    }).detach();
}

// The debounce is single-shot and precise, so flush runs once, the configured number of
// milliseconds after the first change. Its timeout is tied to context_, so no flush can run once
// context_ is gone. The guard is only armed by start in the one-shot modes.
NowPlayingAdapter::NowPlayingAdapter(const SessionBus& bus, AdapterCommandLine command, Finished finished)
    : command_(command),
      finished_(std::move(finished)),
      bus_(bus),
      watcher_(std::make_unique<MPRISPlayerWatcher>(bus.connection())),
      reporter_(std::make_unique<ReportedPlayerBus>(bus.connection())) {
    debounce_.setSingleShot(true);
    debounce_.setTimerType(Qt::PreciseTimer);
    debounce_.setInterval(command_.debounceMilliseconds);
    QObject::connect(&debounce_, &QTimer::timeout, &context_, [this] { flush(); });
    guard_.setSingleShot(true);
    guard_.setInterval(oneShotBudgetMs);
}

NowPlayingAdapter::~NowPlayingAdapter() = default;

// Handlers are connected before the watcher starts, so its ready signal cannot be missed. In
// stream mode, ready tells the election about every player and flushes at once, so the first line
// has no debounce delay. In get and send, both ready and the guard timeout call the same answer
// method, and done_ lets only the first of them act.
void NowPlayingAdapter::start() {
    MPRISPlayerWatcher* watcher = watcher_.get();
    switch (command_.mode) {
        case AdapterCommandLine::Mode::stream:
            QObject::connect(watcher, &MPRISPlayerWatcher::ready, &context_, [this] {
                electAll();
                flush();
            });
            QObject::connect(watcher, &MPRISPlayerWatcher::playerChanged, &context_, [this](const QString& name) {
                if (!watcher_->isReady()) return;  // the first line tells everyone at once
                tell(name.toStdString());
                scheduleFlush();
            });
            QObject::connect(watcher, &MPRISPlayerWatcher::playerSeeked, &context_, [this](const QString& name) {
                if (!watcher_->isReady()) return;
                seeked_.insert(name.toStdString());
                scheduleFlush();
            });
            break;
        case AdapterCommandLine::Mode::get:
            QObject::connect(watcher, &MPRISPlayerWatcher::ready, &context_, [this] { answerGet(); });
            QObject::connect(&guard_, &QTimer::timeout, &context_, [this] { answerGet(); });
            guard_.start();
            break;
        case AdapterCommandLine::Mode::send:
            QObject::connect(watcher, &MPRISPlayerWatcher::ready, &context_, [this] { answerSend(); });
            QObject::connect(&guard_, &QTimer::timeout, &context_, [this] { answerSend(); });
            guard_.start();
            break;
    }
    watcher->start();
}

void NowPlayingAdapter::electAll() {
    for (const auto& [name, player] : watcher_->players()) tell(name);
}

// A name missing from the watcher's players is dropped from the election. A present player that
// has not finished loading is left as the election last knew it. A loaded one updates its status
// and whether it has a track.
void NowPlayingAdapter::tell(const std::string& name) {
    const auto& players = watcher_->players();
    const auto it = players.find(name);
    if (it == players.end()) {
        election_.remove(name);
        return;
    }
    if (!it->second.loaded) return;
    const MPRISPlayerState& state = it->second.state;
    election_.update(name, AdapterElection::status(state.replyState()), hasTrack(state));
}

void NowPlayingAdapter::scheduleFlush() {
    // The first change opens the window; what follows within it joins the same line.
    if (!debounce_.isActive()) debounce_.start();
}

// Each flush takes a new sequence number, so only the latest pending Position read may write. Seek
// marks are cleared here even when the winner was not among them, and only a seek of the winner
// forces a line with an unchanged identity. With no winner, the empty payload is written and
// reported with an empty name once, and repeated empties write nothing.
void NowPlayingAdapter::flush() {
    const int flush = ++flushes_;
    const auto elected = election_.elect();
    const bool jumped = elected && seeked_.count(*elected) != 0;
    seeked_.clear();
    if (!elected) {
        const auto empty = AdapterPayloadWriter::empty();
        if (lastIdentity_ != empty.identity) {
            writeLine(AdapterPayloadWriter::streamLine(empty));
            reported({});
        }
        lastIdentity_ = empty.identity;
        return;
    }
    report(*elected, [this, flush, jumped, name = *elected](AdapterPayloadWriter::Payload payload) {
        // A later flush has its own read under way.
        if (flush != flushes_) return;
        if (!jumped && lastIdentity_ == payload.identity) return;
        writeLine(AdapterPayloadWriter::streamLine(payload));
        reported(name);
        lastIdentity_ = payload.identity;
    });
}

// Position is always read fresh: the cached value is erased and replaced only if the read returned
// one, which also stamps the read time. The player is looked up again in the callback because it
// may have left during the call, in which case done is never called. Artwork is read only when the
// command allows it and the state carries an artwork URL.
void NowPlayingAdapter::report(const std::string& name, std::function<void(AdapterPayloadWriter::Payload)> done) {
    watcher_->readPosition(name, [this, name, done = std::move(done)](std::optional<MPRISValue> position) {
        const auto& players = watcher_->players();
        const auto it = players.find(name);
        if (it == players.end()) {
            // Gone while we asked: the next flush tells.
            return;
        }
        AdapterPlayerReport report;
        report.busName = name;
        report.desktopEntry = it->second.desktopEntry;
        report.state = it->second.state;
        report.state.values.erase("Position");
        if (position) {
            report.state.values["Position"] = *position;
            report.positionReadAt = currentDate();
        }
        if (command_.artwork) {
            if (const auto url = report.state.artworkURL()) report.artwork = artwork_.read(*url);
        }
        done(AdapterPayloadWriter::payload(report, directory_));
    });
}

// A failed publish is reported on standard error only once per run, and the stream keeps writing
// lines either way.
void NowPlayingAdapter::reported(const std::string& name) {
    if (!reporter_->publish(name) && !reporterComplained_) {
        reporterComplained_ = true;
        complain("não consegui publicar o player eleito no barramento; get e send elegem sozinhos");
    }
}

// A null answer, meaning no stream replied within the watcher's call timeout, runs a full election
// here. An empty name means a stream answered that nothing is reported; it becomes nullopt and
// does not fall back to an election.
void NowPlayingAdapter::chooseTarget(std::function<void(std::optional<std::string>)> decided) {
    ReportedPlayerBus::ask(bus_.connection(), &context_, MPRISPlayerWatcher::callTimeoutMs,
                           [this, decided = std::move(decided)](const std::optional<std::string>& name) {
                               if (!name) {
                                   // No stream on this bus (or a silent one): our own election.
                                   electAll();
                                   decided(election_.elect());
                                   return;
                               }
                               decided(name->empty() ? std::nullopt : name);
                           });
}

// done_ turns whichever trigger comes second, ready or the guard, into a no-op.
void NowPlayingAdapter::answerGet() {
    if (done_) return;
    done_ = true;
    chooseTarget([this](const std::optional<std::string>& target) { getFor(target); });
}

// The fallback fires 500 ms after the watcher's call timeout. If report has already replied, it
// does nothing, because reply checks finished_.
void NowPlayingAdapter::getFor(const std::optional<std::string>& target) {
    if (!target || watcher_->players().count(*target) == 0) {
        reply(std::nullopt);
        return;
    }
    report(*target, [this](AdapterPayloadWriter::Payload payload) { reply(payload); });
    // The player left while its Position was asked for: nobody to report.
    QTimer::singleShot(MPRISPlayerWatcher::callTimeoutMs + 500, &context_, [this] { reply(std::nullopt); });
}

void NowPlayingAdapter::reply(const std::optional<AdapterPayloadWriter::Payload>& payload) {
    if (!finished_) return;  // answered already
    writeLine(AdapterPayloadWriter::getReply(payload));
    finish(0);
}

void NowPlayingAdapter::answerSend() {
    if (done_) return;
    done_ = true;
    chooseTarget([this](const std::optional<std::string>& target) { sendTo(target); });
}

// Exits 1 with a message when there is no target, the target has left, or its capability flag is
// false or absent. Otherwise it calls the method and exits 1 on an error reply and 0 without one.
void NowPlayingAdapter::sendTo(const std::optional<std::string>& target) {
    const auto& players = watcher_->players();
    const auto player = target ? players.find(*target) : players.end();
    if (player == players.end()) {
        complain(target ? *target + " saiu do barramento" : "nenhum player MPRIS para receber o comando");
        finish(1);
        return;
    }
    // Dereferencing is sound here, because parse stores only sendCommand values that methodFor
    // maps.
    const PlayerMethod method = *methodFor(command_.sendCommand);
    if (!player->second.state.flag(method.flag).value_or(false)) {
        complain(*target + " não aceita " + method.method + " agora (" + method.flag + " falso)");
        finish(1);
        return;
    }
    const std::string name = *target;
    watcher_->callPlayer(name, method.method, [this, name](std::optional<std::string> error) {
        if (error) complain(name + ": " + *error);
        finish(error ? 1 : 0);
    });
}

// The callback is moved out and cleared before it is called, so any later finish or reply does
// nothing and the status is delivered once.
void NowPlayingAdapter::finish(int status) {
    if (!finished_) return;
    auto finished = std::move(finished_);
    finished_ = nullptr;
    finished(status);
}

}  // namespace kelo
