#pragma once

#include "core/lyrics/LRCLIBTrack.hpp"
#include "core/lyrics/LyricsFailure.hpp"
#include "core/lyrics/TrackQuery.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// One planned request of a lookup.
struct LyricsAttempt {
    enum class Kind { get, search, searchText };

    Kind kind = Kind::get;
    TrackQuery query;
    bool normalized = false;  // the query is the cleaned one, not the track's own

    // The path and the fields sent: "/api/get [título, artista, álbum, duração=215s]".
    std::string label() const;

    bool operator==(const LyricsAttempt&) const = default;
};

// The record of one request the client actually sent.
struct LookupStep {
    std::string label;
    std::optional<int> status;
    std::optional<int> resultCount;
    std::optional<std::string> note;

    // "/api/search [track_name, artist_name] → HTTP 200, 3 resultado(s), candidato escolhido"
    std::string text() const;

    bool operator==(const LookupStep&) const = default;
};

// The remarks the client writes on its steps.
namespace LookupNote {
inline constexpr std::string_view used = "usado";
inline constexpr std::string_view recordWithoutLyrics = "registro sem letra";
inline constexpr std::string_view empty = "vazio";
inline constexpr std::string_view noneMatched =
    "nenhum serviu (título/artista; duração ±3 s, ou ±10 s se título e artista idênticos)";
inline constexpr std::string_view candidateChosen = "candidato escolhido";
inline std::string error(const LyricsFailure& failure) {
    return "erro: " + failure.diagnosticText();
}
}  // namespace LookupNote

// What the client's run returns; never both a track and a failure. Neither means
// every attempt came back without a usable record.
struct LyricsLookup {
    std::optional<LRCLIBTrack> track;
    std::optional<LyricsFailure> failure;
    std::vector<LookupStep> steps;

    bool operator==(const LyricsLookup&) const = default;
};

namespace LyricsLookupPlanner {

// get and search with the track's own query, then (when normalising changes the
// title or the artist) get and search with the cleaned one, then one free-text
// search: three or five attempts.
std::vector<LyricsAttempt> plan(const TrackQuery& query);

}  // namespace LyricsLookupPlanner

}  // namespace kelo
