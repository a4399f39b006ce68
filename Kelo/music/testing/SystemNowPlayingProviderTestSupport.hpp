/*
 * Gives provider tests a gtest fixture and helpers that build adapter output by hand: stream lines
 * with a `payload` object, bare `get` replies, and finished runs. `make` builds a provider whose
 * adapter search points at either a folder that holds an adapter file or an empty one. The test
 * then feeds lines, exits and run answers through the fake runner. Each feed helper drains the
 * manual main executor afterwards. `onChanges` counts the provider's change callbacks.
 */
#pragma once

// The now-playing provider's test fixture: a provider over the fake adapter
// runner, a manual clock, scheduler and main thread, and the adapter's lines.

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/nowplaying/AdapterPayload.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"
#include "Kelo/music/testing/FakeAdapterRunner.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::FakeAdapterRunner;
using Kind = SystemNowPlayingStatus::Kind;

// Turns test seconds into a Date through the same microsecond path adapter payloads use; for
// example, at(1.5) passes 1'500'000 micros.
inline Date at(double seconds) {
    return AdapterPayload::dateFromEpochMicros(seconds * 1e6).value();
}

// Builds one stream line. bundleID and title are spliced in unescaped, so they must not contain
// quotes or backslashes, or the JSON breaks. For example, ("a", "T", true) gives
// {"payload":{"bundleIdentifier":"a","title":"T","playing":true},"diff":false}.
inline std::string payloadLine(const std::string& bundleID, const std::string& title, bool playing) {
    return R"({"payload":{"bundleIdentifier":")" + bundleID + R"(","title":")" + title + R"(","playing":)" +
           (playing ? "true" : "false") + R"(},"diff":false})";
}

// Builds the output of a one-shot `get`: the bare object with no payload wrapper, ending in a
// newline.
inline std::string getReply(const std::string& bundleID, const std::string& title, bool playing) {
    return R"({"bundleIdentifier":")" + bundleID + R"(","title":")" + title + R"(","playing":)" +
           (playing ? "true" : "false") + "}\n";
}

// A finished run that looks like a `get` call; exitCode defaults to 0 for success, and the
// duration is fixed.
inline SystemNowPlayingRun ran(std::string standardOutput, std::int32_t exitCode = 0) {
    SystemNowPlayingRun run;
    run.command = "kelo-nowplaying-adapter get --micros --no-artwork";
    run.exitCode = exitCode;
    run.standardOutput = std::move(standardOutput);
    run.seconds = 0.25;
    return run;
}

class SystemNowPlayingProviderTest : public ::testing::Test {
protected:
    SystemNowPlayingProviderTest()
        : folder_(fs::temp_directory_path() / ("kelo-provider-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "bin");
        fs::create_directories(folder_ / "empty");
        const fs::path program = folder_ / "bin" / "kelo-nowplaying-adapter";
        std::ofstream(program) << "#!/bin/sh\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    ~SystemNowPlayingProviderTest() override {
        // The provider is destroyed before its adapter folder is removed.
        provider.reset();
        fs::remove_all(folder_);
    }

    void make(bool adapterPresent = true) {
        auto fake = std::make_unique<FakeAdapterRunner>();
        runner = fake.get();
        SystemNowPlayingProvider::Options options;
        // `empty` has no adapter file, which is how a test makes the adapter missing.
        options.search.executableDirectory = (folder_ / (adapterPresent ? "bin" : "empty")).string();
        options.search.home = folder_.string();
        options.version = "0.1.0 (42)";
        provider = std::make_unique<SystemNowPlayingProvider>(defaults, std::move(fake), scheduler, main, log, options,
                                                              [this] { return now; });
        provider->setOnChange([this] { ++onChanges; });
    }
    void started(bool adapterPresent = true) {
        make(adapterPresent);
        provider->start();
    }

    // The runner's threads post; the main thread runs what was posted.
    void line(const std::string& text, int stream = -1) {
        runner->line(text, stream);
        main.runPending();
    }
    void exited(std::int32_t code, double ranFor, int stream = -1) {
        // The exit carries the message "erro <code>", so tests can look for it with `logged`.
        runner->exit(code, "erro " + std::to_string(code), ranFor, stream);
        main.runPending();
    }
    void answer(SystemNowPlayingRun run, int index = -1) {
        runner->answer(std::move(run), index);
        main.runPending();
    }
    // Answers the oldest get still waiting.
    void answerGet(const std::string& output) {
        const auto pending = runner->pending("get");
        // ASSERT in a void helper returns early on failure, so nothing is answered when no get is
        // pending.
        ASSERT_FALSE(pending.empty());
        answer(ran(output), static_cast<int>(pending.front()));
    }
    std::size_t pendingGets() const { return runner->pending("get").size(); }

    // "-" stands for no current item, so tests can compare titles as plain strings.
    std::string title() const { return provider->current() ? provider->current()->title : "-"; }
    std::size_t logged(const std::string& text) const {
        std::size_t count = 0;
        for (const auto& entry : log.lines()) count += entry.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    fs::path folder_;
    MemoryDefaults defaults;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    Date now = at(1'800'000'000);
    DiagnosticsLog log{400, 100, [this] { return now; }};
    FakeAdapterRunner* runner = nullptr;
    std::unique_ptr<SystemNowPlayingProvider> provider;
    int onChanges = 0;
};

}  // namespace
}  // namespace kelo
