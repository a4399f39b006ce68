/*
 * Exercises release-suffix stripping, search terms and URLs, reply parsing, album scoring, artwork
 * resizing and the four parse outcomes, using small literal replies.
 */
#include "core/artwork/ITunesSearch.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) {
    // Turns a text literal into the bytes the parsers take.
    return {text.begin(), text.end()};
}

const std::string art100 = "https://is1-ssl.mzstatic.com/image/thumb/Music/ab/100x100bb.jpg";
const std::string art600 = "https://is1-ssl.mzstatic.com/image/thumb/Music/ab/600x600bb.jpg";

// Builds an album with the 100-pixel artwork by default, which passes the URL policy in these
// tests.
ITunesAlbum album(std::string name, std::string artist, std::string art = art100) {
    return {std::move(name), std::move(artist), std::move(art)};
}

TEST(ITunesSearchTest, ReleaseSuffixesAndTerms) {
    const std::vector<std::pair<std::string, std::string>> strips = {
        {"Nome - Single", "Nome"},
        {"Nome \u2013 EP", "Nome"},
        {"Nome \u2014 single", "Nome"},
        {"Nome - SINGLE", "Nome"},
        {"  Nome -  Single \t", "Nome"},
        {"Nome - Live", "Nome - Live"},
        {"Nome-Single", "Nome-Single"},
        {"Nome - EP - Single", "Nome - EP"},  // each separator once: only the Single segment goes
        {"Nome \u2013 EP - Single", "Nome"},
        {"Single", "Single"},
    };
    // The input is streamed into the failure message so that a broken case names itself.
    for (const auto& [input, stripped] : strips) EXPECT_EQ(ITunesSearch::stripReleaseSuffix(input), stripped) << input;

    using Terms = std::vector<std::string>;
    EXPECT_EQ(ITunesSearch::terms("Banda", "Nome - Single"), (Terms{"Banda Nome", "Nome"}));
    // The primary artist of "A & B" is "A", and the en-dash EP suffix is stripped.
    EXPECT_EQ(ITunesSearch::terms("A & B", "Nome \u2013 EP"), (Terms{"A Nome", "Nome"}));
    EXPECT_EQ(ITunesSearch::terms("", "Nome"), Terms{"Nome"});
    // A blank album gives no terms, even with an artist.
    EXPECT_EQ(ITunesSearch::terms("Banda", " \n"), Terms{});
    EXPECT_EQ(ITunesSearch::terms("Banda", std::nullopt), Terms{});
}

TEST(ITunesSearchTest, SearchURLs) {
    const auto text = [](std::string_view term, int limit) {
        const auto url = ITunesSearch::searchURL(term, limit);
        return url ? url->string() : std::string("(none)");
    };
    EXPECT_EQ(text("Banda Nome", 5), "https://itunes.apple.com/search?term=Banda%20Nome&entity=album&limit=5");
    EXPECT_EQ(text("  Canção & Cia ", 5),
              "https://itunes.apple.com/search?term=Can%C3%A7%C3%A3o%20%26%20Cia&entity=album&limit=5");
    EXPECT_EQ(text("x", 0), "https://itunes.apple.com/search?term=x&entity=album&limit=1");
    EXPECT_EQ(text("x", -3), "https://itunes.apple.com/search?term=x&entity=album&limit=1");
    EXPECT_EQ(text("x", 30), "https://itunes.apple.com/search?term=x&entity=album&limit=25");
    EXPECT_EQ(text("", 5), "(none)");
    EXPECT_EQ(text(" \t", 5), "(none)");
    EXPECT_NE(text(std::string(200, 'a'), 5), "(none)");
    // 200 characters is the longest term accepted.
    EXPECT_EQ(text(std::string(201, 'a'), 5), "(none)");
    // Characters, not bytes: 200 accented letters pass.
    std::string accented;
    // Each accented letter is two bytes, so the term is 400 bytes long but 200 characters.
    for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";
    EXPECT_NE(text(accented, 5), "(none)");
}

TEST(ITunesSearchTest, ParsesUsableAlbumsInReplyOrder) {
    const auto albums = ITunesSearch::parseAlbums(bytes(R"({"resultCount":6,"results":[
        {"collectionName":"Um","artistName":"Banda","artworkUrl100":"https://a/1"},
        {"collectionName":"","artistName":"Banda","artworkUrl100":"https://a/2"},
        {"collectionName":"Três","artworkUrl100":"https://a/3"},
        {"collectionName":"Quatro","artistName":"","artworkUrl100":"https://a/4"},
        {"collectionName":"Cinco","artistName":"Banda","artworkUrl100":""},
        {"collectionName":6,"artistName":"Banda","artworkUrl100":"https://a/6"},
        "sete", null, [1],
        {"collectionName":"Oito","artistName":"Banda","artworkUrl100":"https://a/8","extra":{"x":1}}]})"));
    ASSERT_TRUE(albums);
    // Kept: "Um", "Quatro" with its empty artist, and "Oito", whose extra member is ignored.
    // Dropped: an empty title, a missing artist, an empty artwork URL, a numeric title and the
    // three non-object entries.
    EXPECT_EQ(*albums,
              (std::vector<ITunesAlbum>{album("Um", "Banda", "https://a/1"), album("Quatro", "", "https://a/4"),
                                        album("Oito", "Banda", "https://a/8")}));
    // An empty results array is a valid reply with no albums, not a bad shape.
    EXPECT_EQ(ITunesSearch::parseAlbums(bytes(R"({"results":[]})")), std::vector<ITunesAlbum>{});
    for (const char* other : {R"({"resultCount":0})", R"({"results":{}})", R"([{"results":[]}])", "nada", ""}) {
        // No results member, an object in its place, a top-level array, non-JSON text and an empty
        // reply all count as another shape.
        EXPECT_EQ(ITunesSearch::parseAlbums(bytes(other)), std::nullopt) << other;
    }
}

TEST(ITunesSearchTest, BestAlbumScores) {
    // Exact album (10) and exact artist (6) beat word-contained ones; the earlier of equal scores wins.
    const std::vector<ITunesAlbum> albums = {
        album("Nome Ao Vivo", "Banda", "https://a/contained-album"),  // 4 + 6
        album("Nome", "Banda e Amigos", "https://a/contained-artist"),  // 10 + 3
        album("Nome (Deluxe Edition)", "Banda", "https://a/first-16"),  // 16
        album("Nome", "Banda", "https://a/second-16"),  // 16, later
    };
    // The scores are 10, 13, 16 and 16; the test expects the deluxe title to clean to the same key
    // as "Nome", and the first 16 wins the tie.
    EXPECT_EQ(ITunesSearch::bestAlbum(albums, "Banda", "Nome")->artworkURL100, "https://a/first-16");
    // 13 beats 10.
    EXPECT_EQ(ITunesSearch::bestAlbum({albums[0], albums[1]}, "Banda", "Nome")->artworkURL100,
              "https://a/contained-artist");
    // 10 against 7 (contained album, contained artist).
    EXPECT_EQ(
        ITunesSearch::bestAlbum({album("Nome Ao Vivo", "Banda e Amigos"), albums[0]}, "Banda", "Nome")->artworkURL100,
        "https://a/contained-album");
    // A single's suffix and the primary artist count.
    EXPECT_EQ(ITunesSearch::bestAlbum({album("Nome - Single", "Banda")}, "Banda feat. Outra", "Nome \u2013 EP"),
              album("Nome - Single", "Banda"));
    // Accents and case do not matter.
    EXPECT_TRUE(ITunesSearch::bestAlbum({album("CANÇÃO", "bândâ")}, "Banda", "Cancao"));

    // A different album title is dropped before any artist is compared.
    EXPECT_EQ(ITunesSearch::bestAlbum({album("Outro", "Banda")}, "Banda", "Nome"), std::nullopt);
    // An exact album with no matching artist gets no artist points and is skipped.
    EXPECT_EQ(ITunesSearch::bestAlbum({album("Nome", "Outro Artista")}, "Banda", "Nome"), std::nullopt);
    EXPECT_EQ(ITunesSearch::bestAlbum(albums, "", "Nome"), std::nullopt);  // no wanted artist
    EXPECT_EQ(ITunesSearch::bestAlbum(albums, "Banda", "!!!"), std::nullopt);  // no wanted album key
    EXPECT_EQ(ITunesSearch::bestAlbum({}, "Banda", "Nome"), std::nullopt);
    EXPECT_EQ(ITunesSearch::bestAlbum({album("???", "Banda")}, "Banda", "Nome"), std::nullopt);
}

TEST(ITunesSearchTest, ArtworkAt600Pixels) {
    const auto text = [](std::string_view url) {
        const auto upscaled = ITunesSearch::upscaledArtworkURL(url, 600);
        return upscaled ? upscaled->string() : std::string("(none)");
    };
    EXPECT_EQ(text(art100), art600);
    // Larger sources are rewritten down to 600 as well, keeping the .png extension.
    EXPECT_EQ(text("https://is1-ssl.mzstatic.com/image/thumb/a/1200x1200bb.png"),
              "https://is1-ssl.mzstatic.com/image/thumb/a/600x600bb.png");
    // No extension, or a query after it: requested unchanged, through the policy still.
    EXPECT_EQ(text("https://is1-ssl.mzstatic.com/image/thumb/a/100x100bb"),
              "https://is1-ssl.mzstatic.com/image/thumb/a/100x100bb");
    EXPECT_EQ(text(art100 + "?x=1"), art100 + "?x=1");
    // Plain http and a host outside the policy are refused, even though the path matches.
    EXPECT_EQ(text("http://is1-ssl.mzstatic.com/image/thumb/a/100x100bb.jpg"), "(none)");
    EXPECT_EQ(text("https://evil.example/a/100x100bb.jpg"), "(none)");
}

TEST(ITunesSearchTest, ParseBestOutcomes) {
    using Outcome = ArtworkParseOutcome;
    const auto reply = [](const std::string& art) {
        return bytes(R"({"results":[{"collectionName":"Nome","artistName":"Banda","artworkUrl100":")" + art + "\"}]}");
    };
    // A matching album with policy-approved artwork comes back found at 600 pixels.
    EXPECT_EQ(ITunesSearch::parseBest(reply(art100), "Banda", "Nome"), Outcome::found(URL::parse(art600).value()));
    EXPECT_EQ(ITunesSearch::parseBest(reply("https://evil.example/100x100bb.jpg"), "Banda", "Nome"),
              Outcome::blocked("evil.example"));
    // "nada" has no size segment, so it goes to the policy as is, fails, and reports "?" as its
    // host.
    EXPECT_EQ(ITunesSearch::parseBest(reply("nada"), "Banda", "Nome"), Outcome::blocked("?"));
    EXPECT_EQ(ITunesSearch::parseBest(reply(art100), "Outro Artista", "Nome"), Outcome::missing());
    // An empty artist gives no artist keys, so the album is missing rather than malformed.
    EXPECT_EQ(ITunesSearch::parseBest(reply(art100), "", "Nome"), Outcome::missing());
    // A top-level array is not the expected object, so the reply is malformed.
    EXPECT_EQ(ITunesSearch::parseBest(bytes("[]"), "Banda", "Nome"), Outcome::malformed());
}

}  // namespace
}  // namespace kelo
