#pragma once

#include "Kelo/music/AdapterRunner.hpp"

#include <string>
#include <vector>

namespace kelo::testing {

// An adapter runner the test drives: it records what was started and run, and
// the test delivers lines, exits and run records itself (on the test's thread,
// standing in for the runner's threads).
class FakeAdapterRunner final : public AdapterRunner {
public:
    struct Stream {
        AdapterFiles files;
        LineHandler onLine;
        ExitHandler onExit;
    };
    struct Run {
        AdapterFiles files;
        std::vector<std::string> tail;
        double timeout = 0;
        RunHandler done;
        bool answered = false;
    };

    void start(const AdapterFiles& files, LineHandler onLine, ExitHandler onExit) override {
        stop();
        streams.push_back({files, std::move(onLine), std::move(onExit)});
        running = true;
    }
    void stop() override {
        if (running) ++stops;
        running = false;
    }
    std::string stderrSnapshot() const override { return standardError; }
    void runOnce(const AdapterFiles& files, std::vector<std::string> tail, double timeout, RunHandler done) override {
        runs.push_back({files, std::move(tail), timeout, std::move(done)});
    }

    // The latest stream's output; `stream` picks an earlier one.
    void line(const std::string& text, int stream = -1) { at(stream).onLine(text); }
    void exit(std::int32_t code, const std::string& error, double ranFor, int stream = -1) {
        running = false;
        at(stream).onExit(code, error, ranFor);
    }
    // Answers run `index` (the latest when -1) with this record.
    void answer(SystemNowPlayingRun run, int index = -1) {
        Run& r = runs.at(index < 0 ? runs.size() - 1 : static_cast<std::size_t>(index));
        r.answered = true;
        r.done(std::move(run));
    }
    // Runs not yet answered whose first word is `command`.
    std::vector<std::size_t> pending(const std::string& command) const {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!runs[i].answered && !runs[i].tail.empty() && runs[i].tail[0] == command) out.push_back(i);
        }
        return out;
    }

    std::vector<Stream> streams;
    std::vector<Run> runs;
    bool running = false;
    int stops = 0;
    std::string standardError;

private:
    Stream& at(int stream) { return streams.at(stream < 0 ? streams.size() - 1 : static_cast<std::size_t>(stream)); }
};

}  // namespace kelo::testing
