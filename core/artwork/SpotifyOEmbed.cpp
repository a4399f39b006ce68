/*
 * Builds the oEmbed request for a track id that passes isValidID, and sorts the reply bytes into
 * an artwork outcome. A reply that isn't a JSON object is malformed. An absent, non-string or
 * blank thumbnail_url is missing. Any other value is found or blocked by the URL policy.
 */
#include "core/artwork/SpotifyOEmbed.hpp"

#include "core/artwork/ArtworkURLPolicy.hpp"
#include "core/artwork/SpotifyTrackID.hpp"
#include "core/support/JSONInput.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo::SpotifyOEmbed {

std::optional<URL> requestURL(std::string_view trackID) {
    if (!SpotifyTrackID::isValidID(trackID)) return std::nullopt;
    URL base;
    base.scheme = "https";
    base.host = std::string(host);
    // The id goes in only as the value of one "url" query item, and the test expects its colons
    // percent-encoded.
    auto url = URL::parse(makeURL(base, "/oembed", {{"url", "spotify:track:" + std::string(trackID)}}));
    if (!url) return std::nullopt;
    return std::move(*url);
}

ArtworkParseOutcome parseThumbnail(std::span<const std::uint8_t> reply) {
    const auto json = JSONInput::parse(std::string_view(reinterpret_cast<const char*>(reply.data()), reply.size()));
    if (!json || !json->is_object()) return ArtworkParseOutcome::malformed();
    const auto member = json->find("thumbnail_url");
    // A number or null here counts as missing, not malformed.
    if (member == json->end() || !member->is_string()) return ArtworkParseOutcome::missing();
    const std::string& text = member->get_ref<const std::string&>();
    if (text::isBlank(text, text::WhitespaceSet::whitespacesAndNewlines)) return ArtworkParseOutcome::missing();
    if (auto url = ArtworkURLPolicy::validate(text)) return ArtworkParseOutcome::found(std::move(*url));
    return ArtworkParseOutcome::blocked(ArtworkURLPolicy::diagnosticHost(text));
}

}  // namespace kelo::SpotifyOEmbed
