#pragma once

#include "Kelo/platform/AudioOutput.hpp"

#include <optional>
#include <vector>

namespace kelo {

// An output with no sound card: the test pulls each stream's source by hand,
// through the same renderer (source, then gain) the real output runs.
class FakeAudioOutput final : public AudioOutput {
public:
    struct StreamState {
        AudioFormat format;
        AudioRenderer renderer;
        FailureHandler onFailure;
        bool running = true;
        bool closed = false;
        explicit StreamState(std::shared_ptr<AudioSource> source) : renderer(std::move(source)) {}
    };

    std::unique_ptr<AudioStream> open(const AudioFormat& format, std::shared_ptr<AudioSource> source, float gain,
                                      FailureHandler onFailure, OpenFailure& failure) override {
        ++openCount;
        if (refusal) {
            failure = *refusal;
            return nullptr;
        }
        auto state = std::make_shared<StreamState>(std::move(source));
        state->format = format;
        state->renderer.setGain(gain);
        state->onFailure = std::move(onFailure);
        streams_.push_back(state);
        return std::make_unique<Stream>(state);
    }
    void setServerReturnedHandler(std::function<void()> handler) override { serverReturned_ = std::move(handler); }

    // Streams not yet destroyed, oldest first.
    std::vector<std::shared_ptr<StreamState>> liveStreams() const {
        std::vector<std::shared_ptr<StreamState>> live;
        for (const auto& stream : streams_) {
            if (!stream->closed) live.push_back(stream);
        }
        return live;
    }
    std::shared_ptr<StreamState> lastStream() const { return streams_.empty() ? nullptr : streams_.back(); }

    // What the server would take next: `frames` frames of the stream.
    static std::vector<float> pull(StreamState& stream, std::size_t frames) {
        std::vector<float> samples(frames * static_cast<std::size_t>(stream.format.channels));
        stream.renderer.render(samples);
        return samples;
    }
    // The stream stops by itself, as the real output reports it.
    static void fail(StreamState& stream, const std::string& description, bool serverGone) {
        stream.running = false;
        if (stream.onFailure) stream.onFailure(description, serverGone);
    }
    void returnServer() {
        if (serverReturned_) serverReturned_();
    }

    // Set: every open fails with it.
    std::optional<OpenFailure> refusal;
    int openCount = 0;

private:
    class Stream final : public AudioStream {
    public:
        explicit Stream(std::shared_ptr<StreamState> state) : state_(std::move(state)) {}
        ~Stream() override { state_->closed = true; }
        void setGain(float gain) override { state_->renderer.setGain(gain); }
        bool isRunning() const override { return state_->running; }

    private:
        std::shared_ptr<StreamState> state_;
    };

    std::vector<std::shared_ptr<StreamState>> streams_;
    std::function<void()> serverReturned_;
};

}  // namespace kelo
