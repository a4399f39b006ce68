#pragma once

#include "Kelo/platform/AudioOutput.hpp"

#include <memory>
#include <string>

namespace kelo {

class MainExecutor;

// The sound output on the desktop's sound server through libpulse (PulseAudio,
// or PipeWire through pipewire-pulse). Its streams are written on libpulse's
// own thread; failures and the server's return are posted to the main thread.
// The server moves streams between devices by itself. After the server went
// away under a stream, one connection attempt a second runs on libpulse's
// thread while any stream is still held, until the server answers again.
class PulseAudioOutput final : public AudioOutput {
public:
    // `server`: libpulse's server address; empty means the desktop's default.
    explicit PulseAudioOutput(MainExecutor& main, std::string server = {});
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    std::unique_ptr<AudioStream> open(const AudioFormat& format, std::shared_ptr<AudioSource> source, float gain,
                                      FailureHandler onFailure, OpenFailure& failure) override;
    void setServerReturnedHandler(std::function<void()> handler) override;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace kelo
