/*
 * Runs a three-step fallback chain for a track cover: the player's own artwork URL, then Spotify's
 * oEmbed thumbnail, then iTunes album searches. Every step that finishes appends exactly one
 * ArtworkAttempt to a shared list. The first image load that returns bytes ends the chain with a
 * success. JSON lookups go through loader.fetch, while images go through loadImage. The stop token
 * is checked after step one, after step two and before each album search, and a stop returns the
 * attempts gathered so far. When no step yields bytes, ArtworkChainText::finalReason builds the
 * failure text from all attempts.
 */
#include "core/artwork/ArtworkResolver.hpp"

#include "core/artwork/ArtworkCacheKey.hpp"
#include "core/artwork/ArtworkDiagnostics.hpp"
#include "core/artwork/ArtworkURLPolicy.hpp"
#include "core/artwork/ITunesSearch.hpp"
#include "core/artwork/SpotifyOEmbed.hpp"
#include "core/artwork/SpotifyTrackID.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo::ArtworkResolver {

namespace {

using OutcomeKind = ArtworkParseOutcome::Kind;

// The cache key is derived from the image URL alone. The same address therefore reuses what the
// loader stored earlier, whichever step found it; the tests show a second run answered from disk
// with no new request.
ArtworkLoadResult loadImage(const ArtworkLoader& loader, const URL& url, std::stop_token stop) {
    return loader.load(url, ArtworkCacheKey::key(url), stop);
}

// The loaded bytes and status are moved into the result, and finalReason is left empty. That empty
// finalReason is what marks a success.
ArtworkResolution success(ArtworkLoadResult&& loaded, const URL& url, ArtworkSource source,
                          std::vector<ArtworkAttempt>&& attempts) {
    return {std::move(loaded.data), url, std::move(loaded.status), source, std::move(attempts), std::nullopt};
}

// There is no data, url or source. Both status and finalReason carry "cancelada", and the attempts
// recorded before the stop are kept.
ArtworkResolution cancelled(std::vector<ArtworkAttempt>&& attempts) {
    return {std::nullopt, std::nullopt,        ArtworkStatus::failed("cancelada"),
            std::nullopt, std::move(attempts), "cancelada"};
}

// A missing status does not fail; it prints as "HTTP 0".
std::string statusText(const std::optional<int>& status) {
    return "HTTP " + text::formatInteger(status.value_or(0));
}

// The parsers always receive a byte buffer, and an absent body reaches them as zero bytes.
Bytes replyBytes(const ArtworkLoader::RemoteFetch& fetched) {
    return fetched.data.value_or(Bytes{});
}

}  // namespace

ArtworkResolution resolve(const ArtworkLoader& loader, std::string_view appleScriptURL,
                          const std::optional<std::string>& trackID, std::string_view artist,
                          const std::optional<std::string>& album, std::stop_token stop) {
    std::vector<ArtworkAttempt> attempts;

    // 1. The artwork URL the player reported.
    const std::string playerURL = text::trimmed(appleScriptURL, text::WhitespaceSet::whitespacesAndNewlines);
    // Trimming happens first, so a whitespace-only property such as "  \n\t" is recorded as "no
    // URL" rather than as a refused URL.
    if (playerURL.empty()) {
        attempts.push_back({ArtworkSource::appleScript,
                            "sem URL (propriedade vazia ou não suportada nesta versão do Spotify)", std::nullopt});
    } else if (const auto accepted = ArtworkURLPolicy::validate(playerURL); !accepted) {
        // A refused URL is never requested. Its host is named only for the diagnostic, and the
        // attempt's url stays empty.
        attempts.push_back(
            {ArtworkSource::appleScript,
             "URL recusada (domínio " + ArtworkURLPolicy::diagnosticHost(playerURL) + " ou esquema não permitido)",
             std::nullopt});
    } else {
        ArtworkLoadResult loaded = loadImage(loader, *accepted, stop);
        // The attempt is recorded with the load's description whether or not the load succeeded.
        // Only present bytes end the chain, so a failed or non-image load falls through to oEmbed.
        attempts.push_back({ArtworkSource::appleScript, loaded.status.description(), accepted->string()});
        if (loaded.data) return success(std::move(loaded), *accepted, ArtworkSource::appleScript, std::move(attempts));
    }

    // This check runs after step one even when the token was stopped before the call, so step one
    // always runs once.
    if (stop.stop_requested()) return cancelled(std::move(attempts));

    // 2. Spotify's oEmbed thumbnail.
    const std::optional<std::string> id = SpotifyTrackID::normalize(trackID);
    // If the normalizer rejects the id, nothing is requested; the tests show this for an album
    // URI, a short id and an id with a trailing character.
    const std::optional<URL> oEmbed = id ? SpotifyOEmbed::requestURL(*id) : std::nullopt;
    if (!oEmbed) {
        attempts.push_back({ArtworkSource::spotifyOEmbed,
                            "sem id de faixa do Spotify (nem do AppleScript nem da notificação)", std::nullopt});
    } else {
        const ArtworkLoader::RemoteFetch fetched = loader.fetch(*oEmbed, ArtworkLoader::jsonAccept, stop);
        std::string outcome;
        std::optional<URL> thumbnail;
        // The order of checks is a transport error first, then any status other than exactly 200,
        // and only then parsing of the body.
        if (fetched.error) {
            outcome = *fetched.error;
        } else if (fetched.httpStatus != 200) {
            outcome = statusText(fetched.httpStatus);
        } else {
            ArtworkParseOutcome parsed = SpotifyOEmbed::parseThumbnail(replyBytes(fetched));
            switch (parsed.kind) {
                case OutcomeKind::malformed:
                    outcome = "HTTP 200, JSON em formato inesperado";
                    break;
                case OutcomeKind::missing:
                    outcome = "HTTP 200, sem thumbnail_url";
                    break;
                case OutcomeKind::blocked:
                    outcome = "HTTP 200, thumbnail em domínio não permitido (" + parsed.host + ")";
                    break;
                case OutcomeKind::found:
                    thumbnail = std::move(parsed.url);
                    break;
            }
        }
        // Without a thumbnail, the attempt carries the oEmbed request address. With one, it
        // carries the thumbnail address, which is what OEmbedOutcomes checks.
        if (!thumbnail) {
            attempts.push_back({ArtworkSource::spotifyOEmbed, outcome, oEmbed->string()});
        } else {
            // If the thumbnail load fails, the chain moves on to iTunes. The outcome is prefixed
            // with "HTTP 200; imagem: " so the two requests stay distinguishable.
            ArtworkLoadResult loaded = loadImage(loader, *thumbnail, stop);
            attempts.push_back({ArtworkSource::spotifyOEmbed, "HTTP 200; imagem: " + loaded.status.description(),
                                thumbnail->string()});
            if (loaded.data) {
                return success(std::move(loaded), *thumbnail, ArtworkSource::spotifyOEmbed, std::move(attempts));
            }
        }
    }

    if (stop.stop_requested()) return cancelled(std::move(attempts));

    // 3. The album's artwork from the iTunes Search API.
    const std::vector<std::string> terms = ITunesSearch::terms(artist, album);
    // No terms means no album to search, for example an absent or blank album. In that case no
    // request is made at all.
    if (terms.empty()) {
        attempts.push_back({ArtworkSource::iTunes, "sem nome de álbum para buscar", std::nullopt});
    } else {
        std::vector<std::string> notes;
        std::optional<URL> albumURL;
        // The loop stops at the first matching album, so later terms are never queried even if
        // that album's image later fails.
        for (std::size_t i = 0; i < terms.size() && !albumURL; ++i) {
            // Returning here drops every note gathered by earlier queries; only the attempts from
            // steps one and two survive.
            if (stop.stop_requested()) return cancelled(std::move(attempts));
            const std::optional<URL> search = ITunesSearch::searchURL(terms[i], ITunesSearch::limit);
            // A term whose search URL cannot be built is skipped without a note. The "consulta"
            // number still follows the term's position i + 1.
            if (!search) continue;
            const std::string prefix = "consulta " + text::formatUnsigned(i + 1) + ": ";
            const ArtworkLoader::RemoteFetch fetched = loader.fetch(*search, ArtworkLoader::jsonAccept, stop);
            if (fetched.error) {
                notes.push_back(prefix + *fetched.error);
            } else if (fetched.httpStatus != 200) {
                notes.push_back(prefix + statusText(fetched.httpStatus));
            } else {
                // The raw artist and album are passed for matching, and an absent album becomes an
                // empty string.
                ArtworkParseOutcome parsed = ITunesSearch::parseBest(replyBytes(fetched), artist, album.value_or(""));
                switch (parsed.kind) {
                    case OutcomeKind::malformed:
                        notes.push_back(prefix + "JSON em formato inesperado");
                        break;
                    case OutcomeKind::missing:
                        notes.push_back(prefix + "HTTP 200, nenhum álbum casou");
                        break;
                    case OutcomeKind::blocked:
                        notes.push_back(prefix + "imagem em domínio não permitido (" + parsed.host + ")");
                        break;
                    case OutcomeKind::found:
                        albumURL = std::move(parsed.url);
                        break;
                }
            }
        }
        // Only one album image is loaded. If that load fails, the chain ends here without trying
        // the remaining terms.
        if (albumURL) {
            ArtworkLoadResult loaded = loadImage(loader, *albumURL, stop);
            attempts.push_back(
                {ArtworkSource::iTunes, "álbum casou; imagem: " + loaded.status.description(), albumURL->string()});
            if (loaded.data) return success(std::move(loaded), *albumURL, ArtworkSource::iTunes, std::move(attempts));
        } else {
            // All query notes are joined with "; " into a single attempt. If every term was
            // skipped, the outcome is an empty string.
            attempts.push_back({ArtworkSource::iTunes, text::join(notes, "; "), std::nullopt});
        }
    }

    // The failure summary lists each source with its outcome, for example "oEmbed do Spotify: HTTP
    // 404".
    std::string reason = ArtworkChainText::finalReason(attempts);
    return {std::nullopt, std::nullopt,        ArtworkStatus::failed("nenhuma fonte entregou a capa"),
            std::nullopt, std::move(attempts), std::move(reason)};
}

}  // namespace kelo::ArtworkResolver
