#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace kelo {

// Interleaved 32-bit float frames.
struct AudioFormat {
    int sampleRate = 44'100;
    int channels = 2;
    bool operator==(const AudioFormat&) const = default;
};

// What a stream plays. render() runs on the output's own thread, so it never
// allocates, locks or logs, and touches nothing but its own state.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Overwrites every sample of `interleaved` (whole frames of the stream's
    // format). Gives false once the source has ended; the rest is silence then.
    virtual bool render(std::span<float> interleaved) noexcept = 0;
};

// A source scaled by a gain the main thread sets: the one piece both the real
// output and the fake run, so a test pulls exactly what the server would get.
class AudioRenderer {
public:
    explicit AudioRenderer(std::shared_ptr<AudioSource> source) : source_(std::move(source)) {}

    void setGain(float gain) noexcept { gain_.store(gain, std::memory_order_relaxed); }
    float gain() const noexcept { return gain_.load(std::memory_order_relaxed); }
    bool ended() const noexcept { return ended_.load(std::memory_order_relaxed); }

    // Output thread.
    void render(std::span<float> interleaved) noexcept {
        if (ended_.load(std::memory_order_relaxed)) {
            for (float& sample : interleaved) sample = 0;
            return;
        }
        if (!source_->render(interleaved)) ended_.store(true, std::memory_order_relaxed);
        const float gain = gain_.load(std::memory_order_relaxed);
        for (float& sample : interleaved) sample *= gain;
    }

private:
    static_assert(std::atomic<float>::is_always_lock_free);
    std::shared_ptr<AudioSource> source_;
    std::atomic<float> gain_{0.0f};
    std::atomic<bool> ended_{false};
};

// One playback stream; destroying it stops it and waits until its source is
// no longer called.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // 0...1, applied from the next block on.
    virtual void setGain(float gain) = 0;
    // False once the stream has failed or the server has gone.
    virtual bool isRunning() const = 0;
};

// The desktop's sound output: one stream per sound, each pulling its source
// on the output's thread. Main thread.
class AudioOutput {
public:
    struct OpenFailure {
        bool formatRefused = false;  // the format itself cannot be played
        std::string description;
    };
    // On the main thread, after the stream stopped by itself: the description,
    // and whether the whole sound server went away (else the stream alone).
    using FailureHandler = std::function<void(const std::string& description, bool serverGone)>;

    virtual ~AudioOutput() = default;

    // A running stream starting at `gain`, or none with `failure` filled in.
    virtual std::unique_ptr<AudioStream> open(const AudioFormat& format, std::shared_ptr<AudioSource> source,
                                              float gain, FailureHandler onFailure, OpenFailure& failure) = 0;
    // Called on the main thread when the server can be reached again after it
    // went away under a stream. One listener: the focus-sound player.
    virtual void setServerReturnedHandler(std::function<void()> handler) = 0;
};

}  // namespace kelo
