/*
 * Plays audio through libpulse, opened at run time on the first open. Shared holds the threaded
 * main loop, the one context and the reconnect state; the output and every stream hold it, so the
 * loop outlives each stream. open checks the format, makes the loop, starts it and connects the
 * context on first use while taking the loop lock, then makes a PulseStream and waits under that
 * lock until it is ready. From then on libpulse's thread calls write to fill the server's buffer
 * and state to report failures, which are posted to the main thread. A context lost while streams
 * are held is retried each second; its return is posted to serverReturned.
 */
#include "Kelo/platform/PulseAudioOutput.hpp"

#include "core/support/MainExecutor.hpp"
#include "core/support/SharedLibrary.hpp"

#include <algorithm>
#include <pulse/pulseaudio.h>

namespace kelo {

namespace {

// libpulse, with what it pulls in (its common library, libsndfile and the
// codecs), opened when the first sound plays instead of at start.
// clang-format off
#define KELO_PULSE_FUNCTIONS(F) \
    F(pa_threaded_mainloop_new) F(pa_threaded_mainloop_free) F(pa_threaded_mainloop_start) F(pa_threaded_mainloop_stop) \
    F(pa_threaded_mainloop_lock) F(pa_threaded_mainloop_unlock) F(pa_threaded_mainloop_wait) F(pa_threaded_mainloop_signal) \
    F(pa_threaded_mainloop_get_api) \
    F(pa_context_new) F(pa_context_connect) F(pa_context_disconnect) F(pa_context_unref) F(pa_context_errno) \
    F(pa_context_get_state) F(pa_context_set_state_callback) \
    F(pa_stream_new) F(pa_stream_connect_playback) F(pa_stream_disconnect) F(pa_stream_unref) F(pa_stream_cork) \
    F(pa_stream_begin_write) F(pa_stream_cancel_write) F(pa_stream_write) F(pa_stream_get_context) \
    F(pa_stream_get_state) F(pa_stream_set_state_callback) F(pa_stream_set_write_callback) \
    F(pa_channel_map_init_extend) F(pa_sample_spec_valid) F(pa_frame_size) F(pa_usec_to_bytes) \
    F(pa_gettimeofday) F(pa_timeval_add) F(pa_operation_unref) F(pa_strerror)
// clang-format on

struct PulseLibrary {
    KELO_LIBRARY_FUNCTIONS(KELO_PULSE_FUNCTIONS)
    std::string error;  // why it is not there
    // An empty error means every function was found.
    bool isOpen() const { return error.empty(); }
};

const PulseLibrary& pulse() {
    // A function-local static: the library is opened on the first call only, and the result,
    // failure included, is kept for the life of the process.
    static const PulseLibrary loaded =
        KELO_OPEN_LIBRARY(PulseLibrary, KELO_PULSE_FUNCTIONS, "libpulse.so.0", "libpulse");
    return loaded;
}

// One second between reconnection attempts.
constexpr pa_usec_t kRetryMicroseconds = 1'000'000;
// Short enough for the fade, which is applied while writing, to be heard on time.
constexpr pa_usec_t kBufferMicroseconds = 200'000;

// States a context never leaves; only a new context can connect again.
bool isFinal(pa_context_state_t state) {
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED;
}

}  // namespace

// enable_shared_from_this lets posted work hold a weak reference that does nothing once Shared is
// gone.
struct PulseAudioOutput::Shared : std::enable_shared_from_this<Shared> {
    MainExecutor& main;
    std::string server;
    pa_threaded_mainloop* loop = nullptr;
    // Set only in ensureContext; before the thread runs there is nothing to lock against, so every
    // lock and unlock below depends on it.
    bool loopRunning = false;
    // Below: touched only with the loop's lock held (libpulse's thread holds it in callbacks).
    pa_context* context = nullptr;
    bool reconnecting = false;
    pa_time_event* retryEvent = nullptr;
    // Counts PulseStreams from their connect to their destructor, failed ones included; retries
    // run only while it is above zero.
    int streamCount = 0;
    // Main thread only.
    std::function<void()> serverReturned;

    Shared(MainExecutor& executor, std::string address) : main(executor), server(std::move(address)) {}

    // Locks only when the thread runs, so no callback can be running while the context and timer
    // are freed; the loop is freed last, after it has been stopped.
    ~Shared() {
        if (!loop) return;
        if (loopRunning) pulse().pa_threaded_mainloop_lock(loop);
        dropContext();
        if (retryEvent) {
            pulse().pa_threaded_mainloop_get_api(loop)->time_free(retryEvent);
            retryEvent = nullptr;
        }
        if (loopRunning) {
            pulse().pa_threaded_mainloop_unlock(loop);
            pulse().pa_threaded_mainloop_stop(loop);
        }
        pulse().pa_threaded_mainloop_free(loop);
    }

    // The state callback is cleared first so the TERMINATED state caused by disconnecting does not
    // reach contextState and schedule a retry.
    void dropContext() {
        if (!context) return;
        pulse().pa_context_set_state_callback(context, nullptr, nullptr);
        pulse().pa_context_disconnect(context);
        pulse().pa_context_unref(context);
        context = nullptr;
    }

    // Lock held. Starts a connection; false when libpulse refused at once.
    bool connect() {
        dropContext();
        context = pulse().pa_context_new(pulse().pa_threaded_mainloop_get_api(loop), "Kelo");
        if (!context) return false;
        pulse().pa_context_set_state_callback(context, &Shared::contextState, this);
        // NOAUTOSPAWN never starts a server; an empty address passes null, libpulse's default
        // server. True only means the attempt began: READY or failure arrives later in
        // contextState.
        return pulse().pa_context_connect(context, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN,
                                          nullptr) >= 0;
    }

    void postServerReturned() {
        // Holds Shared weakly: if it is destroyed before the main thread runs this, nothing is
        // called.
        main.post([weak = weak_from_this()] {
            auto shared = weak.lock();
            if (shared && shared->serverReturned) shared->serverReturned();
        });
    }

    void scheduleRetry() {
        // At most one timer is pending; a second failure while one waits adds none.
        if (retryEvent) return;
        auto* api = pulse().pa_threaded_mainloop_get_api(loop);
        retryEvent = api->time_new(api, nullptr, &Shared::retry, this);
        timeval when{};
        // An absolute deadline: now plus one second.
        pulse().pa_timeval_add(pulse().pa_gettimeofday(&when), kRetryMicroseconds);
        api->time_restart(retryEvent, &when);
    }

    // libpulse's thread.
    static void contextState(pa_context* c, void* user) {
        auto* self = static_cast<Shared*>(user);
        // Signals on every state change so ensureContext, waiting in pa_threaded_mainloop_wait,
        // wakes and checks again.
        pulse().pa_threaded_mainloop_signal(self->loop, 0);
        // Callbacks from a context that has since been replaced are ignored.
        if (c != self->context) return;
        const pa_context_state_t state = pulse().pa_context_get_state(c);
        // READY after a loss tells the main thread the server is back; a first connection has
        // reconnecting false and posts nothing.
        if (state == PA_CONTEXT_READY && self->reconnecting) {
            self->reconnecting = false;
            self->postServerReturned();
        } else if (isFinal(state) && self->streamCount > 0) {
            self->reconnecting = true;
            self->scheduleRetry();
        }
    }

    // libpulse's thread.
    static void retry(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* user) {
        auto* self = static_cast<Shared*>(user);
        // Each timer fires once and is freed here, which lets scheduleRetry make the next one.
        api->time_free(event);
        self->retryEvent = nullptr;
        // All streams went away while waiting: stop retrying; a later open reconnects by itself.
        if (self->streamCount == 0) {
            self->reconnecting = false;
            return;
        }
        // An attempt still in progress is left to finish; if it fails, contextState schedules the
        // next retry.
        if (self->context && !isFinal(pulse().pa_context_get_state(self->context))) return;
        // A refusal at once brings no state callback, so the next try is scheduled here.
        if (!self->connect()) self->scheduleRetry();
    }

    // Main thread, lock held: a ready context, or the reason there is none.
    bool ensureContext(std::string& description) {
        // On the first call this starts the thread and then takes the lock, so the caller holds it
        // on return either way; open relies on that when it unlocks.
        if (!loopRunning) {
            if (pulse().pa_threaded_mainloop_start(loop) < 0) {
                description = "a thread de áudio não começou";
                return false;
            }
            loopRunning = true;
            pulse().pa_threaded_mainloop_lock(loop);
        }
        // A live context is reused even while still connecting; only a missing or dead one is
        // replaced.
        if (!context || isFinal(pulse().pa_context_get_state(context))) {
            if (!connect()) {
                // When pa_context_new failed there is no context to ask for an error, so
                // PA_ERR_INTERNAL's text is given.
                description = pulse().pa_strerror(context ? pulse().pa_context_errno(context) : PA_ERR_INTERNAL);
                return false;
            }
        }
        // No timeout: each pass sleeps in wait, which releases the lock until contextState
        // signals.
        for (;;) {
            const pa_context_state_t state = pulse().pa_context_get_state(context);
            if (state == PA_CONTEXT_READY) return true;
            if (isFinal(state)) {
                description = pulse().pa_strerror(pulse().pa_context_errno(context));
                return false;
            }
            pulse().pa_threaded_mainloop_wait(loop);
        }
    }
};

namespace {

class PulseStream final : public AudioStream {
public:
    // Owned only by the stream; the posted failure callback holds it weakly, so a failure arriving
    // after the stream is destroyed calls nothing.
    struct Life {
        AudioOutput::FailureHandler onFailure;
    };

    PulseStream(std::shared_ptr<PulseAudioOutput::Shared> shared, std::shared_ptr<AudioSource> source,
                AudioOutput::FailureHandler onFailure, std::size_t frameBytes)
        : shared_(std::move(shared)),
          renderer_(std::move(source)),
          life_(std::make_shared<Life>(Life{std::move(onFailure)})),
          frameBytes_(frameBytes) {}

    // Locks so no write or state callback runs while they are cleared and the stream freed. The
    // count drops even when connect made no stream, matching connect's increment.
    ~PulseStream() override {
        pulse().pa_threaded_mainloop_lock(shared_->loop);
        if (stream_) {
            pulse().pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pulse().pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pulse().pa_stream_disconnect(stream_);
            pulse().pa_stream_unref(stream_);
        }
        --shared_->streamCount;
        pulse().pa_threaded_mainloop_unlock(shared_->loop);
    }

    void setGain(float gain) override { renderer_.setGain(gain); }
    bool isRunning() const override { return running_.load(std::memory_order_relaxed); }

    // Main thread, lock held. Gives whether the stream plays.
    bool connect(const pa_sample_spec& sampleFormat, const pa_channel_map& map, std::string& description) {
        // Counted before anything can fail, so the destructor's decrement always has a match.
        ++shared_->streamCount;
        stream_ = pulse().pa_stream_new(shared_->context, "Kelo", &sampleFormat, &map);
        if (!stream_) {
            description = pulse().pa_strerror(pulse().pa_context_errno(shared_->context));
            return false;
        }
        pulse().pa_stream_set_state_callback(stream_, &PulseStream::state, this);
        pulse().pa_stream_set_write_callback(stream_, &PulseStream::write, this);
        pa_buffer_attr attributes;
        // -1 lets the server choose; tlength asks for 200 ms of audio, e.g. 48000 Hz stereo float:
        // 48000 × 0.2 × 8 = 76800 bytes.
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.tlength = static_cast<std::uint32_t>(pulse().pa_usec_to_bytes(kBufferMicroseconds, &sampleFormat));
        attributes.prebuf = static_cast<std::uint32_t>(-1);
        attributes.minreq = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(-1);
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_UNMUTED);
        if (pulse().pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
            description = pulse().pa_strerror(pulse().pa_context_errno(shared_->context));
            return false;
        }
        // The same wait as in ensureContext, woken by state.
        for (;;) {
            const pa_stream_state_t state = pulse().pa_stream_get_state(stream_);
            if (state == PA_STREAM_READY) {
                running_.store(true, std::memory_order_relaxed);
                return true;
            }
            if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
                description = pulse().pa_strerror(pulse().pa_context_errno(shared_->context));
                return false;
            }
            pulse().pa_threaded_mainloop_wait(shared_->loop);
        }
    }

private:
    // libpulse's thread: the source, scaled by the gain, straight into the server's buffer.
    static void write(pa_stream* stream, std::size_t bytes, void* user) {
        auto* self = static_cast<PulseStream*>(user);
        // Loops because begin_write may give a smaller buffer than asked; stops once less than one
        // frame is left.
        while (bytes >= self->frameBytes_) {
            void* data = nullptr;
            std::size_t size = bytes;
            if (pulse().pa_stream_begin_write(stream, &data, &size) < 0 || !data) return;
            // Rounded down to whole frames: with 8-byte frames, 76803 becomes 76800.
            size -= size % self->frameBytes_;
            if (size == 0) {
                pulse().pa_stream_cancel_write(stream);
                return;
            }
            // The count is in floats, since the sample format is FLOAT32NE; the renderer writes
            // straight into the server's memory.
            self->renderer_.render({static_cast<float*>(data), size / sizeof(float)});
            if (pulse().pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
            bytes -= size;
        }
        // corked_ makes the cork request go out once; the operation is released at once as nothing
        // waits for it.
        if (self->renderer_.ended() && !self->corked_) {
            // A sound that ended (the bell) stops asking for more.
            self->corked_ = true;
            if (pa_operation* operation = pulse().pa_stream_cork(stream, 1, nullptr, nullptr))
                pulse().pa_operation_unref(operation);
        }
    }

    // libpulse's thread.
    static void state(pa_stream* stream, void* user) {
        auto* self = static_cast<PulseStream*>(user);
        // Wakes connect's wait on every state change.
        pulse().pa_threaded_mainloop_signal(self->shared_->loop, 0);
        const pa_stream_state_t state = pulse().pa_stream_get_state(stream);
        if (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED) return;
        // Only a stream that had become ready, and only its first failure, is reported; failures
        // during connect come back through its description.
        if (!self->running_.exchange(false)) return;
        pa_context* context = pulse().pa_stream_get_context(stream);
        // Tells the handler whether the context went down with the stream, i.e. the server left,
        // or only this stream failed.
        const bool serverGone = pulse().pa_context_get_state(context) != PA_CONTEXT_READY;
        std::string description = pulse().pa_strerror(pulse().pa_context_errno(context));
        // Copies the values because the stream may be gone before the main thread runs this.
        self->shared_->main.post([life = std::weak_ptr<Life>(self->life_), description, serverGone] {
            if (auto alive = life.lock(); alive && alive->onFailure) alive->onFailure(description, serverGone);
        });
    }

    std::shared_ptr<PulseAudioOutput::Shared> shared_;
    AudioRenderer renderer_;
    std::shared_ptr<Life> life_;
    std::size_t frameBytes_;
    pa_stream* stream_ = nullptr;
    // Written on libpulse's thread, read by isRunning from others.
    std::atomic<bool> running_{false};
    bool corked_ = false;  // libpulse's thread
};

}  // namespace

PulseAudioOutput::PulseAudioOutput(MainExecutor& main, std::string server)
    : shared_(std::make_shared<Shared>(main, std::move(server))) {}

PulseAudioOutput::~PulseAudioOutput() = default;

void PulseAudioOutput::setServerReturnedHandler(std::function<void()> handler) {
    shared_->serverReturned = std::move(handler);
}

std::unique_ptr<AudioStream> PulseAudioOutput::open(const AudioFormat& format, std::shared_ptr<AudioSource> source,
                                                    float gain, FailureHandler onFailure, OpenFailure& failure) {
    // Cleared so a success carries no stale reason.
    failure = {};
    if (!pulse().isOpen()) {
        failure.description = pulse().error;
        return nullptr;
    }
    // The clamps only keep the casts defined; the check below refuses such values, e.g. 300
    // channels clamps to 255 and still exceeds PA_CHANNELS_MAX.
    pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(std::max(format.sampleRate, 0)),
                                static_cast<std::uint8_t>(std::clamp(format.channels, 0, 255))};
    pa_channel_map map{};
    if (format.sampleRate <= 0 || format.channels <= 0 || format.channels > static_cast<int>(PA_CHANNELS_MAX) ||
        !pulse().pa_sample_spec_valid(&sampleFormat) ||
        !pulse().pa_channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT)) {
        // formatRefused tells the caller this format cannot play, as against the server being
        // unavailable.
        failure.formatRefused = true;
        failure.description = "formato não suportado";
        return nullptr;
    }
    // Made with the first sound, on the main thread, before libpulse has a thread of its own.
    if (!shared_->loop) shared_->loop = pulse().pa_threaded_mainloop_new();
    if (!shared_->loop) {
        failure.description = "libpulse não iniciou";
        return nullptr;
    }
    std::unique_ptr<PulseStream> stream;
    // Locks only if the thread already runs; on the first open ensureContext takes the lock.
    if (shared_->loopRunning) pulse().pa_threaded_mainloop_lock(shared_->loop);
    // ensureContext starts the loop and takes the lock the first time.
    const bool ready = shared_->ensureContext(failure.description);
    if (ready) {
        stream = std::make_unique<PulseStream>(shared_, std::move(source), std::move(onFailure),
                                               pulse().pa_frame_size(&sampleFormat));
        stream->setGain(gain);
        if (!stream->connect(sampleFormat, map, failure.description)) {
            pulse().pa_threaded_mainloop_unlock(shared_->loop);
            stream.reset();  // takes the lock itself
            return nullptr;
        }
    }
    // When the thread failed to start, loopRunning stays false and no lock is held, so there is
    // nothing to unlock.
    if (shared_->loopRunning) pulse().pa_threaded_mainloop_unlock(shared_->loop);
    return stream;
}

}  // namespace kelo
