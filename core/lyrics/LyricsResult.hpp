#pragma once

#include "core/lyrics/LyricsDocument.hpp"
#include "core/lyrics/LyricsFailure.hpp"
#include "core/lyrics/LyricsLookup.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// The outcome of a lookup that did not fail.
struct LyricsResult {
    enum class Kind { synced, plain, instrumental, notFound };

    Kind kind = Kind::notFound;
    LyricsDocument document;  // synced
    std::string text;  // plain: exactly as the record holds it

    static LyricsResult synced(LyricsDocument document) { return {Kind::synced, std::move(document), {}}; }
    static LyricsResult plain(std::string text) { return {Kind::plain, {}, std::move(text)}; }
    static LyricsResult instrumental() { return {Kind::instrumental, {}, {}}; }
    static LyricsResult notFound() { return {}; }

    bool operator==(const LyricsResult&) const = default;
};

// What the lyrics service answers for one lookup.
struct LyricsLookupResult {
    std::optional<LyricsResult> result;  // none when the lookup failed
    std::optional<LyricsFailure> failure;
    std::vector<LookupStep> steps;  // of the network run the answer comes from; none from disk
    bool fromCache = false;  // memory, negative or disk cache
    bool fromDisk = false;

    bool operator==(const LyricsLookupResult&) const = default;
};

}  // namespace kelo
