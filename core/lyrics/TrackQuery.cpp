/*
 * Builds the cache key and the hash for TrackQuery. The key passes each text field through keyPart
 * and appends the rounded duration, so a track that differs only in spacing, case or composition
 * gets the same key. The hash instead combines the raw fields, so such variants remain distinct
 * entries in hashed containers.
 */
#include "core/lyrics/TrackQuery.hpp"

#include "core/support/NumericCast.hpp"
#include "core/text/Folding.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo {

namespace {

// Trims first, then lower-cases, then composes to NFC. Per the tests, tabs and no-break spaces are
// trimmed but a trailing line break is kept.
std::string keyPart(const std::string& value) {
    return text::nfc(text::lowercased(text::trimmed(value, text::WhitespaceSet::whitespaces)));
}

}  // namespace

std::string TrackQuery::cacheKey() const {
    std::string key = keyPart(title);
    key += '|';
    key += keyPart(artist);
    key += '|';
    // A missing album becomes an empty part, so the key always has four parts: "t|a||200".
    key += keyPart(album.value_or(std::string()));
    key += '|';
    // A player may report NaN or a nonsense length; rounding one into an integer would be undefined.
    const std::optional<std::int64_t> seconds = duration ? roundedInt64(*duration) : std::nullopt;
    // Per the tests: 431.4 gives "431", 2.5 gives "3" and -2.5 gives "-3". NaN, infinity and 1e300
    // give no integer and write "-".
    key += seconds ? text::formatInteger(*seconds) : std::string("-");
    return key;
}

}  // namespace kelo

std::size_t std::hash<kelo::TrackQuery>::operator()(const kelo::TrackQuery& query) const noexcept {
    std::size_t seed = std::hash<std::string>{}(query.title);
    // A hash_combine-style mixing step. The shifts of seed make the result depend on the order in
    // which fields are mixed.
    const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::string>{}(query.artist));
    // A missing album or duration still mixes in a fixed value, so every query folds in all four
    // fields.
    mix(query.album ? std::hash<std::string>{}(*query.album) : 0x51ed27);
    mix(query.duration ? std::hash<double>{}(*query.duration) : 0x2545f491);
    return seed;
}
