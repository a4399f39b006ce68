// The now-playing adapter's output: every line through the stream feed and the
// older decoder, the whole input as a get reply.
#include "core/nowplaying/MediaRemoteAdapterDecoder.hpp"
#include "core/nowplaying/SystemNowPlayingFeed.hpp"
#include "core/nowplaying/SystemNowPlayingHealth.hpp"
#include "core/nowplaying/SystemNowPlayingMapper.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Only state events are checked: their track must have a title and the state a bundle id, or the
// run aborts.
void use(const kelo::SystemNowPlayingEvent& event, kelo::Date now) {
    if (!event.isState()) return;
    const auto track = event.state->track();
    if (track.title.empty() || event.state->bundleID.empty()) std::abort();
    (void)track.elapsed(now);
    (void)kelo::SystemNowPlayingMapper::source(*event.state, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // A fixed instant, 1,800,000,000 seconds past Date's zero, used for every elapsed-time
    // computation.
    const kelo::Date now{std::chrono::seconds(1'800'000'000)};
    kelo::SystemNowPlayingFeed feed;
    kelo::MediaRemoteAdapterDecoder decoder;
    std::size_t start = 0;
    // Using <= also reads the piece after the last newline, so "a\n" gives the lines "a" and "".
    while (start <= input.size()) {
        // With no newline left, find gives npos and min turns it into the input's end.
        const std::size_t end = std::min(input.find('\n', start), input.size());
        const std::string_view line = input.substr(start, end - start);
        // The feed and the decoder each see every line in order and keep state between lines.
        use(feed.ingest(line, now), now);
        if (const auto read = decoder.apply(line, now); read && read->track) (void)read->track->elapsed(now);
        start = end + 1;
    }
    // Every ingested line is counted, so the invalid ones can never outnumber all of them.
    if (feed.invalidLineCount() > feed.lineCount()) std::abort();
    use(kelo::SystemNowPlayingFeed::parseGet(input, now), now);
    (void)kelo::MediaRemoteAdapterDecoder::decodeGet(input, now);
    // The same bytes become a finished run's standard output for the health verdict.
    kelo::SystemNowPlayingRun run;
    run.standardOutput = std::string(input);
    run.finishedAt = now;
    (void)kelo::SystemNowPlayingHealth::verdict(run).text();
    return 0;
}
