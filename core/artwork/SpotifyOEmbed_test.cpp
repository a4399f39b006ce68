/*
 * Checks that track ids are pulled out of bare ids, URIs and links, that the oEmbed request
 * depends only on the bare id, and that each reply shape maps to its outcome. Each table pairs an
 * input with its expected result and streams the input on failure, so the failing row is named.
 */
#include "core/artwork/SpotifyOEmbed.hpp"

#include "core/artwork/SpotifyTrackID.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// A 22-character alphanumeric id, inside the 10 to 32 range that isValidID accepts.
const std::string id = "4uLU6hMCjMI75M1A2tKUQC";

std::vector<std::uint8_t> replyBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(SpotifyTrackIDTest, Forms) {
    // The rows cover the three accepted forms, case and padding, wrong hosts and kinds, and the 10
    // and 32 length bounds. "spotify::track:" splits into four pieces, and "tracks" has six
    // letters, so both fail the three-piece, five-letter check.
    const std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> cases = {
        {id, id},
        {"  " + id + "\n", id},
        {"spotify:track:" + id, id},
        {"Spotify:Track:" + id, id},
        {"https://open.spotify.com/track/" + id + "?si=a1b2c3d4e5", id},
        {"https://open.spotify.com/intl-pt/track/" + id, id},
        {"HTTPS://OPEN.SPOTIFY.COM/track/" + id + "#x", id},
        {"http://open.spotify.com/track/" + id, id},
        {"https://open.spotify.com//track//" + id + "/", id},
        {"https://open.spotify.com/Track/" + id, std::nullopt},  // the segment is matched exactly
        {"https://open.spotify.com/album/" + id, std::nullopt},
        {"https://open.spotify.com/track/", std::nullopt},
        {"https://open.spotify.com.evil.example/track/" + id, std::nullopt},
        {"https://user@evil.example/track/" + id, std::nullopt},
        {"https://open.spotify.com/track/" + id + " x", std::nullopt},  // does not parse
        {"spotify:album:" + id, std::nullopt},
        {"spotify::track:" + id, std::nullopt},
        {"spotify:track:" + id + ":x", std::nullopt},
        {"spotify:tracks:" + id, std::nullopt},
        {"spotify:track:", std::nullopt},
        {"123456789", std::nullopt},  // 9 characters
        {"1234567890", "1234567890"},  // 10
        {std::string(32, 'a'), std::string(32, 'a')},
        {std::string(33, 'a'), std::nullopt},
        {"4uLU6hMCjM-I75M1A2tKUQC", std::nullopt},
        {"4uLU6hMCjM_I75M1A2tKUQC", std::nullopt},
        {"\xC3\x81uLU6hMCjMI75M1A2tKUQC", std::nullopt},
        {"", std::nullopt},
        {" \t", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(SpotifyTrackID::normalize(input), expected) << input.value_or("(none)");
    }

    // At most 200 characters after trimming.
    std::string link = "https://open.spotify.com/track/" + id + "?si=";
    // Pads the link to exactly 200 characters. The surrounding spaces are trimmed before counting,
    // so it passes, while one more 'a' makes 201 and fails.
    link.append(200 - link.size(), 'a');
    EXPECT_EQ(SpotifyTrackID::normalize("  " + link + "  "), id);
    EXPECT_EQ(SpotifyTrackID::normalize(link + "a"), std::nullopt);
}

TEST(SpotifyOEmbedTest, RequestCarriesOnlyTheTrackURI) {
    const auto url = SpotifyOEmbed::requestURL(id);
    ASSERT_TRUE(url);
    // The URI's colons are percent-encoded in the query, and decoding gives back the single item.
    EXPECT_EQ(url->string(), "https://open.spotify.com/oembed?url=spotify%3Atrack%3A" + id);
    EXPECT_EQ(decodeQuery(*url->query).value(), (std::vector<URLQueryItem>{{"url", "spotify:track:" + id}}));
    // Every form of the id gives the same request.
    for (const std::string& form : {"spotify:track:" + id, "https://open.spotify.com/intl-de/track/" + id + "?si=x"}) {
        // Both forms normalize to the same id, so they must yield an equal URL.
        EXPECT_EQ(SpotifyOEmbed::requestURL(SpotifyTrackID::normalize(form).value()), url);
    }
    // requestURL does not normalize its input. A URI fails isValidID because ':' is not a letter
    // or digit, and "short" has 5 characters, under the minimum of 10.
    EXPECT_EQ(SpotifyOEmbed::requestURL("spotify:track:" + id), std::nullopt);
    EXPECT_EQ(SpotifyOEmbed::requestURL("short"), std::nullopt);
}

TEST(SpotifyOEmbedTest, ThumbnailOutcomes) {
    using Outcome = ArtworkParseOutcome;
    const auto found = [](const std::string& text) { return Outcome::found(URL::parse(text).value()); };
    // A wrong type or blank string is missing, not malformed. Only a reply that fails to parse or
    // isn't a JSON object is malformed. A value that doesn't parse as a URL is blocked with "?" as
    // its host, and an http link is blocked under its own host.
    const std::vector<std::pair<std::string, Outcome>> cases = {
        {R"({"thumbnail_url":"https://i.scdn.co/image/ab67"})", found("https://i.scdn.co/image/ab67")},
        {R"({"type":"rich","thumbnail_url":" https://i.scdn.co/image/ab67\n","thumbnail_width":300})",
         found("https://i.scdn.co/image/ab67")},
        {R"({"thumbnail_url":"http://i.scdn.co/image/ab67"})", Outcome::blocked("i.scdn.co")},
        {R"({"thumbnail_url":"https://evil.example/a.jpg"})", Outcome::blocked("evil.example")},
        {R"({"thumbnail_url":"nada de url"})", Outcome::blocked("?")},
        {R"({"thumbnail_url":"https://i.scdn.co/\u0000"})", Outcome::blocked("?")},
        {R"({"thumbnail_url":"   "})", Outcome::missing()},
        {R"({"thumbnail_url":""})", Outcome::missing()},
        {R"({"thumbnail_url":12})", Outcome::missing()},
        {R"({"thumbnail_url":null})", Outcome::missing()},
        {R"({"title":"x"})", Outcome::missing()},
        {R"({})", Outcome::missing()},
        {R"([{"thumbnail_url":"https://i.scdn.co/image/ab67"}])", Outcome::malformed()},
        {R"("https://i.scdn.co/image/ab67")", Outcome::malformed()},
        {"<html></html>", Outcome::malformed()},
        {R"({"thumbnail_url":"https://i.scdn.co/)", Outcome::malformed()},
        {"{\"thumbnail_url\":\"\xFF\"}", Outcome::malformed()},
        {"", Outcome::malformed()},
    };
    for (const auto& [reply, outcome] : cases) EXPECT_EQ(SpotifyOEmbed::parseThumbnail(replyBytes(reply)), outcome) << reply;
}

}  // namespace
}  // namespace kelo
