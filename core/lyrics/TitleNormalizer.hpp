#pragma once

#include "core/lyrics/TrackQuery.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Turns the titles and artists players report into the forms lookups compare:
// a title without edition and featuring noise, the first credited artist, and a
// folded key in which case, accents and punctuation no longer matter.
namespace TitleNormalizer {

// 'Song (Remastered 2011)' → 'Song'. Never empty unless the trimmed title is.
std::string cleanTitle(std::string_view title);

// 'A, B & C' → 'A'. Never empty unless the trimmed artist string is.
std::string primaryArtist(std::string_view artist);

// Lower-case alphanumerics separated by single spaces: 'AC/DC' → 'ac dc'.
// Composed and decomposed accents give the same key.
std::string comparisonKey(std::string_view text);

// The query with the cleaned title and the primary artist, no album and the same
// duration; nothing when neither differs from the trimmed original.
std::optional<TrackQuery> normalizedQuery(const TrackQuery& query);

}  // namespace TitleNormalizer

}  // namespace kelo
