#pragma once

#include "core/nowplaying/SystemNowPlayingRun.hpp"
#include "core/nowplaying/SystemNowPlayingStatus.hpp"
#include "core/nowplaying/SystemNowPlayingVerdict.hpp"
#include "core/support/Date.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::SystemNowPlayingReport {

// Captured adapter output keeps this many user-perceived characters.
inline constexpr std::size_t maxCaptured = 600;
// Adapter keys whose string values never reach a report or a log.
inline constexpr std::array<std::string_view, 5> redactedKeys{"title", "artist", "album", "artworkData",
                                                              "uniqueIdentifier"};

// What the reader knows at the moment of the report.
struct Input {
    bool enabled = false;
    std::string macOS;  // the system's version text, shown on the "Linux:" line
    std::string adapterPath;  // where the adapter was looked for
    std::string adapterPlace;  // which kind of folder held it (AdapterLocation::placeText); empty: not said
    std::string adapterVersion;  // Kelo's version: the adapter ships with it
    SystemNowPlayingStatus status;
    std::string streamCommand;
    std::int64_t streamLines = 0;
    std::int64_t invalidLines = 0;
    std::optional<Date> lastEventAt;
    std::optional<std::string> electedApp;
    std::optional<bool> electedIsPlaying;
    std::int64_t restartCount = 0;
    std::int64_t sendFailures = 0;
    std::optional<SystemNowPlayingRun> lastRun;
    std::optional<SystemNowPlayingVerdict> lastVerdict;
    std::string streamStderr;
    Date now;
};

// 12 lines without a last run and verdict, 16 with both.
std::vector<std::string> lines(const Input& input);

// Process output ready for one report or log line: trimmed ("(vazio)" when
// nothing is left), redacted, every line break shown as " ⏎ ", and cut to
// `maxCaptured` characters with "… (+N car.)".
std::string captured(std::string_view output);

// Each JSON member named in `redactedKeys` whose value is a string gets its
// content, escapes included, replaced by "<omitido N car.>", N counted in
// UTF-16 code units. Other values (numbers, null, objects) stay.
std::string redact(std::string_view text);

// One line, cut to `limit` characters with "… (+N car.)"; not trimmed, not redacted.
std::string truncate(std::string_view text, std::size_t limit);

// The path with the home folder at its start written "~".
std::string shortPath(std::string_view path, std::string_view home);

}  // namespace kelo::SystemNowPlayingReport
