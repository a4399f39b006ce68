/*
 * Picks, from a list of search records, the one that best fits the query, or none. best turns the
 * query into a Wanted set of comparison keys once, and bestPass runs score over every candidate.
 * score returns nullopt to reject a record; otherwise it returns a sum of points for how close the
 * duration is, how well the title, artist and album match, and what kind of lyrics the record has.
 * The first pass accepts whole-word containment within durationTolerance. Only when that pass
 * finds nothing and the query has a finite duration does a second pass run, with
 * relaxedDurationTolerance and identical keys only.
 */
#include "core/lyrics/LRCLIBMatcher.hpp"

#include "core/lyrics/TitleNormalizer.hpp"
#include "core/text/Whitespace.hpp"

#include <cmath>

namespace kelo::LRCLIBMatcher {

namespace {

// Blank text counts the same as no text, so a record holding only whitespace has no lyrics.
bool hasLyricsText(const std::optional<std::string>& text) {
    return text && !text::isBlank(*text);
}

// The test runs both ways, so either title may be the longer one: 'song live' contains 'song', and
// 'song' is contained in 'song reprise 2'.
bool containsWordsEitherWay(const std::string& a, const std::string& b) {
    return containsWords(a, b) || containsWords(b, a);
}

// NaN or infinite lengths from a player or a record mean "unknown"; compared as
// numbers they would slip past the tolerance and poison the score.
std::optional<double> finiteDuration(const std::optional<double>& duration) {
    if (duration && std::isfinite(*duration)) return duration;
    return std::nullopt;
}

// Normalized forms of the query, built once in best and shared by every score call.
struct Wanted {
    std::string titleKey;
    std::vector<std::string> artistKeys;
    std::optional<std::string> albumKey;  // only for an album that is present and not empty
    std::optional<double> duration;
};

// Worked example, with 200 s wanted and exact title and artist: a synced record 1 s off scores 9 +
// 20 + 20 + 15 = 64. nullopt means rejected, not zero.
std::optional<double> score(const LRCLIBTrack& candidate, const Wanted& wanted, double tolerance, bool exactOnly) {
    const bool synced = hasLyricsText(candidate.syncedLyrics);
    const bool plain = hasLyricsText(candidate.plainLyrics);
    const bool instrumental = candidate.instrumental.value_or(false);
    if (!synced && !plain && !instrumental) return std::nullopt;

    double points = 0;
    const std::optional<double> duration = finiteDuration(candidate.duration);
    // When either duration is unknown, the record gets no duration points and is never rejected
    // for length, so it scores up to 10 below an exact-length twin.
    if (wanted.duration && duration) {
        const double difference = std::fabs(*wanted.duration - *duration);
        if (difference > tolerance) return std::nullopt;
        // Because difference is at most tolerance, this adds 7 to 10 in the first pass and 0 to 10
        // in the second.
        points += 10 - difference;
    }

    const std::string titleKey =
        TitleNormalizer::comparisonKey(TitleNormalizer::cleanTitle(candidate.trackName.value_or(std::string())));
    // Without this, two empty keys would compare equal and match any record.
    if (titleKey.empty() || wanted.titleKey.empty()) return std::nullopt;
    if (titleKey == wanted.titleKey) {
        points += 20;
    } else if (!exactOnly && containsWordsEitherWay(titleKey, wanted.titleKey)) {
        points += 5;
    } else {
        return std::nullopt;
    }

    if (wanted.artistKeys.empty()) return std::nullopt;
    double artistPoints = 0;
    // artistPoints keeps the best pair found: once it reaches 20 it stays there, because the
    // containment branch only runs while the value is below 5.
    for (const std::string& candidateKey : artistKeys(candidate.artistName.value_or(std::string()))) {
        for (const std::string& wantedKey : wanted.artistKeys) {
            if (candidateKey == wantedKey) {
                artistPoints = 20;
            } else if (!exactOnly && artistPoints < 5 && containsWordsEitherWay(candidateKey, wantedKey)) {
                artistPoints = 5;
            }
        }
    }
    if (artistPoints == 0) return std::nullopt;
    points += artistPoints;

    // The album only ever adds points; a different or missing album never rejects a record.
    if (wanted.albumKey &&
        TitleNormalizer::comparisonKey(candidate.albumName.value_or(std::string())) == *wanted.albumKey) {
        points += 3;
    }
    // A synced text outweighs the duration, album and plain-text points put together (10 + 3 + 2).
    if (synced) {
        points += 15;
    } else if (plain) {
        points += 2;
    }
    // The flag costs one point, so an otherwise identical record without it wins.
    if (instrumental) points -= 1;
    return points;
}

// The strict > keeps the earlier record on a tie. kept points into candidates, so the winner is
// copied out before returning.
std::optional<LRCLIBTrack> bestPass(const std::vector<LRCLIBTrack>& candidates, const Wanted& wanted, double tolerance,
                                    bool exactOnly) {
    const LRCLIBTrack* kept = nullptr;
    double keptScore = 0;
    for (const LRCLIBTrack& candidate : candidates) {
        const std::optional<double> points = score(candidate, wanted, tolerance, exactOnly);
        if (points && (!kept || *points > keptScore)) {
            kept = &candidate;
            keptScore = *points;
        }
    }
    return kept ? std::optional<LRCLIBTrack>(*kept) : std::nullopt;
}

}  // namespace

std::vector<std::string> artistKeys(std::string_view artist) {
    std::vector<std::string> keys;
    std::string whole = TitleNormalizer::comparisonKey(artist);
    if (!whole.empty()) keys.push_back(std::move(whole));
    std::string primary = TitleNormalizer::comparisonKey(TitleNormalizer::primaryArtist(artist));
    // keys holds at most the whole key here, so comparing with front drops a primary key that is
    // the same as it.
    if (!primary.empty() && (keys.empty() || primary != keys.front())) keys.push_back(std::move(primary));
    return keys;
}

// Padding both sides with spaces makes the match land on word edges: ' love ' is not found in '
// lovely ', but ' band ' is found in ' the band '.
bool containsWords(std::string_view text, std::string_view part) {
    if (part.empty()) return false;
    std::string paddedText = " ";
    paddedText.append(text);
    paddedText += ' ';
    std::string paddedPart = " ";
    paddedPart.append(part);
    paddedPart += ' ';
    return paddedText.find(paddedPart) != std::string::npos;
}

std::optional<LRCLIBTrack> best(const std::vector<LRCLIBTrack>& candidates, const TrackQuery& query) {
    Wanted wanted;
    wanted.titleKey = TitleNormalizer::comparisonKey(TitleNormalizer::cleanTitle(query.title));
    wanted.artistKeys = artistKeys(query.artist);
    if (query.album && !query.album->empty()) wanted.albumKey = TitleNormalizer::comparisonKey(*query.album);
    wanted.duration = finiteDuration(query.duration);

    if (auto chosen = bestPass(candidates, wanted, durationTolerance, false)) return chosen;
    // Without a duration, the tolerance plays no part and exactOnly only narrows matching, so a
    // second pass could never find what the first missed.
    if (!wanted.duration) return std::nullopt;
    return bestPass(candidates, wanted, relaxedDurationTolerance, true);
}

}  // namespace kelo::LRCLIBMatcher
