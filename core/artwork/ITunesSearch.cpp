/*
 * Turns a track's artist and album into album search requests and picks, from a reply, the album
 * that fits the track, with its artwork URL resized. parseBest() runs parseAlbums(), bestAlbum()
 * and upscaledArtworkURL() in turn. It reports malformed for a reply of another shape, missing
 * when no album scores, and blocked when the artwork URL fails ArtworkURLPolicy. Album titles are
 * compared through stripReleaseSuffix() and TitleNormalizer keys, and artists through
 * LRCLIBMatcher artist keys.
 */
#include "core/artwork/ITunesSearch.hpp"

#include "core/artwork/ArtworkURLPolicy.hpp"
#include "core/lyrics/LRCLIBMatcher.hpp"
#include "core/lyrics/TitleNormalizer.hpp"
#include "core/support/JSONInput.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Regex.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <array>

namespace kelo::ITunesSearch {

namespace {

std::string asciiLowercasedTerm(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Only A–Z change and other bytes pass through, which is enough for comparing against
        // "single" and "ep".
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string albumKey(std::string_view album) {
    // The suffix is stripped first, so "Nome - Single" and "Nome – EP" both reach cleaning as
    // "Nome".
    return TitleNormalizer::comparisonKey(TitleNormalizer::cleanTitle(stripReleaseSuffix(album)));
}

const std::string* textMember(const nlohmann::json& object, const char* name) {
    const auto member = object.find(name);
    if (member == object.end() || !member->is_string()) return nullptr;
    // The pointer refers into the parsed JSON and is valid only while that object lives.
    return &member->get_ref<const std::string&>();
}

}  // namespace

std::string stripReleaseSuffix(std::string_view album) {
    std::string result = text::trimmed(album, text::WhitespaceSet::whitespacesAndNewlines);
    static constexpr std::array<std::string_view, 3> separators = {" - ", " \u2013 ", " \u2014 "};
    for (std::string_view separator : separators) {
        const std::size_t at = result.rfind(separator);
        if (at == std::string::npos) continue;
        const std::string suffix = asciiLowercasedTerm(
            text::trimmed(std::string_view(result).substr(at + separator.size()), text::WhitespaceSet::spacesAndTabs));
        if (suffix == "single" || suffix == "ep") {
            // Each separator is tried once, always on its last occurrence: hyphen, then en dash,
            // then em dash. "Nome – EP - Single" loses "Single" on the hyphen pass and "EP" on the
            // en dash pass, while "Nome - EP - Single" keeps "Nome - EP".
            result = text::trimmed(std::string_view(result).substr(0, at), text::WhitespaceSet::spacesAndTabs);
        }
    }
    return result;
}

std::vector<std::string> terms(std::string_view artist, const std::optional<std::string>& album) {
    if (!album || text::isBlank(*album, text::WhitespaceSet::whitespacesAndNewlines)) return {};
    const std::string strippedAlbum = stripReleaseSuffix(*album);
    const std::string primary = TitleNormalizer::primaryArtist(artist);
    std::vector<std::string> out;
    // The combined term comes first; an empty primary artist leaves only the album term.
    if (!primary.empty()) out.push_back(primary + " " + strippedAlbum);
    out.push_back(strippedAlbum);
    return out;
}

std::optional<URL> searchURL(std::string_view term, int resultLimit) {
    const std::string trimmed = text::trimmed(term, text::WhitespaceSet::whitespacesAndNewlines);
    // Length counts graphemes, not bytes.
    if (trimmed.empty() || text::hasMoreGraphemesThan(trimmed, maxTermLength)) return std::nullopt;
    URL base;
    base.scheme = "https";
    base.host = std::string(host);
    auto url = URL::parse(makeURL(base, "/search",
                                  {{"term", trimmed},
                                   {"entity", "album"},
                                   {"limit", text::formatInteger(std::clamp(resultLimit, minLimit, maxLimit))}}));
    if (!url) return std::nullopt;
    return std::move(*url);
}

std::optional<std::vector<ITunesAlbum>> parseAlbums(std::span<const std::uint8_t> reply) {
    const auto json = JSONInput::parse(std::string_view(reinterpret_cast<const char*>(reply.data()), reply.size()));
    if (!json || !json->is_object()) return std::nullopt;
    const auto results = json->find("results");
    // An empty "results" array still parses, to an empty list, which parseBest reports as missing
    // rather than malformed.
    if (results == json->end() || !results->is_array()) return std::nullopt;
    std::vector<ITunesAlbum> albums;
    for (const nlohmann::json& element : *results) {
        if (!element.is_object()) continue;
        const std::string* collection = textMember(element, "collectionName");
        const std::string* artistName = textMember(element, "artistName");
        const std::string* artwork = textMember(element, "artworkUrl100");
        // The artist name may be empty but must be a string; the title and artwork URL must be
        // non-empty strings.
        if (!collection || collection->empty() || !artistName || !artwork || artwork->empty()) continue;
        albums.push_back({*collection, *artistName, *artwork});
    }
    return albums;
}

std::optional<ITunesAlbum> bestAlbum(const std::vector<ITunesAlbum>& albums, std::string_view artist,
                                     std::string_view album) {
    const std::string wantedAlbum = albumKey(album);
    const std::vector<std::string> wantedArtists = LRCLIBMatcher::artistKeys(artist);
    // Without an album key or any artist key, nothing can score.
    if (wantedAlbum.empty() || wantedArtists.empty() || albums.empty()) return std::nullopt;

    const auto contained = [](const std::string& a, const std::string& b) {
        return LRCLIBMatcher::containsWords(a, b) || LRCLIBMatcher::containsWords(b, a);
    };
    std::optional<ITunesAlbum> best;
    int bestScore = 0;
    for (const ITunesAlbum& candidate : albums) {
        const std::string key = albumKey(candidate.collectionName);
        if (key.empty()) continue;
        int albumPoints = 0;
        if (key == wantedAlbum) {
            albumPoints = 10;
        } else if (contained(key, wantedAlbum)) {
            albumPoints = 4;
        } else {
            continue;
        }
        int artistPoints = 0;
        for (const std::string& candidateArtist : LRCLIBMatcher::artistKeys(candidate.artistName)) {
            for (const std::string& wantedArtist : wantedArtists) {
                if (candidateArtist == wantedArtist) {
                    // The best single pair of candidate and wanted artist keys counts; points do
                    // not add up across pairs.
                    artistPoints = std::max(artistPoints, 6);
                } else if (contained(candidateArtist, wantedArtist)) {
                    artistPoints = std::max(artistPoints, 3);
                }
            }
        }
        if (artistPoints == 0) continue;
        // Strictly greater keeps the earlier of equal scores. The lowest passing score is 4 + 3 =
        // 7, so any passing album beats the starting 0.
        if (albumPoints + artistPoints > bestScore) {
            bestScore = albumPoints + artistPoints;
            best = candidate;
        }
    }
    return best;
}

std::optional<URL> upscaledArtworkURL(std::string_view artworkURL, int size) {
    // Built once; if the pattern fails to build, every call returns nothing.
    static const auto pattern = text::Regex::make(R"(/\d+x\d+bb(\.[A-Za-z0-9]+)$)");
    if (!pattern) return std::nullopt;
    const auto match = pattern->firstMatch(artworkURL);
    // When there is no trailing size-and-extension segment, as with no extension or a query after
    // it, the URL goes to the policy unchanged.
    if (!match) return ArtworkURLPolicy::validate(artworkURL);
    const std::string side = text::formatInteger(size);
    std::string rewritten(artworkURL.substr(0, match->begin));
    // Both sides become the requested size whatever they were, and the captured extension is kept:
    // 1200x1200bb.png turns into 600x600bb.png.
    rewritten += "/" + side + "x" + side + "bb" + match->group(1);
    rewritten += artworkURL.substr(match->end);
    return ArtworkURLPolicy::validate(rewritten);
}

ArtworkParseOutcome parseBest(std::span<const std::uint8_t> reply, std::string_view artist, std::string_view album) {
    const auto albums = parseAlbums(reply);
    if (!albums) return ArtworkParseOutcome::malformed();
    const auto best = bestAlbum(*albums, artist, album);
    if (!best) return ArtworkParseOutcome::missing();
    if (auto url = upscaledArtworkURL(best->artworkURL100, artworkSize))
        return ArtworkParseOutcome::found(std::move(*url));
    return ArtworkParseOutcome::blocked(ArtworkURLPolicy::diagnosticHost(best->artworkURL100));
}

}  // namespace kelo::ITunesSearch
