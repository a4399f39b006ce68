/*
 * Builds the ordered list of requests a lyrics lookup tries, and the texts that label them in the
 * step log. plan fixes the order of attempts. Each attempt's label lists the path and the fields
 * that request would send, and a LookupStep's text appends what came back.
 */
#include "core/lyrics/LyricsLookup.hpp"

#include "core/lyrics/TitleNormalizer.hpp"
#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo {

namespace {

// Whole seconds only for a plausible track length; the comparison comes first, so
// NaN and huge values never reach the integer conversion.
std::optional<std::int64_t> sentDurationSeconds(const std::optional<double>& duration) {
    // Both bounds are inclusive: 0.99 and 3600.4 are not sent, while 1.5 rounds to 2.
    if (!duration || !(*duration >= 1 && *duration <= 3600)) return std::nullopt;
    return roundedInt64(*duration);
}

}  // namespace

std::string LyricsAttempt::label() const {
    std::vector<std::string> fields;
    std::string path;
    switch (kind) {
        case Kind::get: {
            path = "/api/get";
            fields = {"título", "artista"};
            // The same test the request uses, so the label lists exactly what is sent.
            if (query.album && !text::isBlank(*query.album, text::WhitespaceSet::whitespaces)) {
                fields.push_back("álbum");
            }
            if (const std::optional<std::int64_t> seconds = sentDurationSeconds(query.duration)) {
                fields.push_back("duração=" + text::formatInteger(*seconds) + "s");
            }
            break;
        }
        case Kind::search:
            path = "/api/search";
            fields = {"track_name", "artist_name"};
            break;
        case Kind::searchText:
            path = "/api/search";
            fields = {"q"};
            break;
    }
    // Fields are comma-joined inside brackets, and the normalised marker goes last, as in
    // "/api/search [q, título normalizado]".
    std::string label = path + " [" + text::join(fields, ", ");
    if (normalized) label += ", título normalizado";
    label += "]";
    return label;
}

std::string LookupStep::text() const {
    std::string out = label;
    // Each part appears only when set, so a step that failed before any response shows just its
    // label and note.
    if (status) out += " \u2192 HTTP " + kelo::text::formatInteger(*status);
    if (resultCount) out += ", " + kelo::text::formatInteger(*resultCount) + " resultado(s)";
    if (note) out += ", " + *note;
    return out;
}

std::vector<LyricsAttempt> LyricsLookupPlanner::plan(const TrackQuery& query) {
    using Kind = LyricsAttempt::Kind;
    std::vector<LyricsAttempt> attempts = {
        {Kind::get, query, false},
        {Kind::search, query, false},
    };
    // When TitleNormalizer returns a cleaned query, get, search and the free-text search all run
    // with it after the two original attempts.
    if (const std::optional<TrackQuery> normalized = TitleNormalizer::normalizedQuery(query)) {
        attempts.push_back({Kind::get, *normalized, true});
        attempts.push_back({Kind::search, *normalized, true});
        attempts.push_back({Kind::searchText, *normalized, true});
    } else {
        // Without a cleaned query, the free-text search still runs once, using the track's own
        // query.
        attempts.push_back({Kind::searchText, query, false});
    }
    return attempts;
}

}  // namespace kelo
