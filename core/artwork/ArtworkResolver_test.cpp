/*
 * Exercises ArtworkResolver::resolve against FakeServices, a scripted transport that answers by
 * exact URL and replies 404 to anything not served. Each test gets a fresh temporary directory
 * that the loader uses as its disk cache. A test serves some replies, calls resolve, then checks
 * the resolution fields and the list of requested URLs. Those URLs pin down which steps ran and in
 * what order. The onRequest hook lets a test request a stop while a given request is in flight.
 */
#include "core/artwork/ArtworkResolver.hpp"

#include "core/artwork/ArtworkCacheKey.hpp"
#include "core/artwork/ArtworkDiagnostics.hpp"
#include "core/artwork/ITunesSearch.hpp"
#include "core/artwork/SpotifyOEmbed.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace kelo {
namespace {

namespace fs = std::filesystem;

const std::string artURL = "https://i.scdn.co/image/ab67616d0000b273";
const std::string thumbnailURL = "https://i.scdn.co/image/ab67616d00001e02";
const std::string trackID = "4uLU6hMCjMI75M1A2tKUQC";
// Search replies carry the 100 px address, but the resolver loads the 600 px form, as
// TheAlbumArtworkAt600Pixels shows.
const std::string albumArt100 = "https://is1-ssl.mzstatic.com/image/thumb/Music/ab/cd/100x100bb.jpg";
const std::string albumArt600 = "https://is1-ssl.mzstatic.com/image/thumb/Music/ab/cd/600x600bb.jpg";
// This is the outcome text of the first step whenever the player URL is empty or blank.
const std::string noURL = "sem URL (propriedade vazia ou não suportada nesta versão do Spotify)";

// The eight signature bytes overwrite the start of a 0x42 fill. The loader accepts the result as
// an image, unlike the plain text body served in AtMostSixRequests.
Bytes png(std::size_t size) {
    Bytes bytes(size, 0x42);
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::copy(std::begin(signature), std::end(signature), bytes.begin());
    return bytes;
}

// The production helper builds the address, so the fake's key matches exactly what resolve
// requests.
std::string oEmbedURL() {
    return SpotifyOEmbed::requestURL(trackID)->string();
}

// The search address is built with the same limit resolve uses, so served replies are found by
// exact string match.
std::string searchURL(const std::string& term) {
    return ITunesSearch::searchURL(term, ITunesSearch::limit)->string();
}

// The JSON is built by plain concatenation with no escaping, so names and art must not contain
// quotes or backslashes.
std::string albums(const std::string& name, const std::string& artist, const std::string& art = albumArt100) {
    return R"({"resultCount":1,"results":[{"collectionName":")" + name + R"(","artistName":")" + artist +
           R"(","artworkUrl100":")" + art + R"("}]})";
}

// A transport that answers by address, like the outside services would, and
// runs a hook before each answer.
class FakeServices {
public:
    FakeServices() {
        // The hook runs before the lookup. A stop requested there is already set when the resolver
        // looks at the token after this reply.
        http.setHandler([this](const HTTPRequest& request, std::stop_token) -> ScriptedHTTPLoader::Reply {
            if (onRequest) onRequest(request);
            const auto found = replies.find(request.url);
            // Unserved addresses answer 404 rather than a transport error, so a test only serves
            // the steps it cares about.
            if (found == replies.end()) return ScriptedHTTPLoader::response(404);
            return found->second;
        });
    }

    // insert_or_assign lets a later serve or fail replace an earlier reply for the same address.
    void serve(const std::string& url, int status, const Bytes& body) {
        HTTPResponse response;
        response.status = status;
        response.body = body;
        replies.insert_or_assign(url, response);
    }
    void serve(const std::string& url, int status, std::string_view body) {
        serve(url, status, Bytes(body.begin(), body.end()));
    }
    // This records a transport failure rather than a response; the resolver shows it as "erro de
    // rede (URLError code)".
    void fail(const std::string& url, URLErrorCode code) { replies.insert_or_assign(url, Unexpected{URLError{code}}); }

    std::vector<std::string> urls() const {
        std::vector<std::string> out;
        // Requests are listed in the order the transport received them.
        for (const HTTPRequest& request : http.requests()) out.push_back(request.url);
        return out;
    }

    ScriptedHTTPLoader http;
    std::map<std::string, ScriptedHTTPLoader::Reply> replies;
    std::function<void(const HTTPRequest&)> onRequest;
};

class ArtworkResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so pattern becomes the new directory's path.
        char pattern[] = "/tmp/kelo-chain-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // Errors are ignored so that a failed cleanup never fails the test.
        fs::remove_all(root_, ignored);
    }

    ArtworkResolution resolve(std::string_view appleScriptURL, std::optional<std::string> id, std::string_view artist,
                              std::optional<std::string> album, std::stop_token stop = {}) {
        // A new loader is built for every call over the same root_. A second resolve therefore
        // sees the first one's files on disk; the tests expect a diskHit, not a memoryHit.
        const ArtworkLoader loader(services_.http, root_ / "artwork");
        return ArtworkResolver::resolve(loader, appleScriptURL, id, artist, album, stop);
    }

    fs::path root_;
    FakeServices services_;
};

TEST_F(ArtworkResolverTest, ThePlayersURLFirstThenTheDisk) {
    const Bytes cover = png(48213);
    services_.serve(artURL, 200, cover);

    // The surrounding space and newline are trimmed, and the stored URL equals artURL.
    const ArtworkResolution first = resolve(" " + artURL + "\n", trackID, "Banda", "Nome");
    EXPECT_EQ(first.data, cover);
    EXPECT_EQ(first.url->string(), artURL);
    EXPECT_EQ(first.status, ArtworkStatus::downloaded(48213, 200));
    EXPECT_EQ(first.usedSource, ArtworkSource::appleScript);
    EXPECT_EQ(first.finalReason, std::nullopt);
    EXPECT_EQ(first.attempts, (std::vector<ArtworkAttempt>{
                                  {ArtworkSource::appleScript, "ok (baixada, HTTP 200, 48213 bytes)", artURL}}));
    // The last diagnostic line names the source that was used.
    EXPECT_EQ(ArtworkChainText::lines(first.attempts, first.usedSource, first.finalReason).back(),
              "capa fonte usada: AppleScript (artwork url)");
    EXPECT_EQ(services_.urls(), std::vector<std::string>{artURL});

    // The same address now comes from disk. The request count stays at 1, and the status carries
    // the same 48213 bytes.
    const ArtworkResolution again = resolve(artURL, trackID, "Banda", "Nome");
    EXPECT_EQ(again.status, ArtworkStatus::diskHit(48213));
    EXPECT_EQ(again.attempts.at(0).outcome, "ok (cache em disco, 48213 bytes)");
    EXPECT_EQ(services_.http.requestCount(), 1u);
}

TEST_F(ArtworkResolverTest, SuccessAtTheOEmbedStepKeepsBothAttempts) {
    services_.serve(oEmbedURL(), 200, R"({"thumbnail_url":")" + thumbnailURL + R"(","title":"x"})");
    services_.serve(thumbnailURL, 200, png(640));

    for (const std::string& blank : {std::string(), std::string("  \n\t")}) {
        // The "spotify:track:" prefix is normalized to the same bare id, so it reaches the same
        // oEmbed address.
        const ArtworkResolution resolution = resolve(blank, "spotify:track:" + trackID, "Banda", "Nome");
        EXPECT_EQ(resolution.usedSource, ArtworkSource::spotifyOEmbed);
        EXPECT_EQ(resolution.url->string(), thumbnailURL);
        ASSERT_EQ(resolution.attempts.size(), 2u);
        EXPECT_EQ(resolution.attempts[0], (ArtworkAttempt{ArtworkSource::appleScript, noURL, std::nullopt}));
        EXPECT_EQ(resolution.attempts[1].source, ArtworkSource::spotifyOEmbed);
        EXPECT_EQ(resolution.attempts[1].url, thumbnailURL);
    }
    // The first time downloaded, the second from disk.
    const auto requests = services_.http.requests();
    // There are three requests: oEmbed and the thumbnail the first time, and only oEmbed the
    // second time. The JSON lookup is fetched again while the thumbnail comes from disk.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].url, oEmbedURL());
    EXPECT_EQ(requests[0].headers, (HTTPHeaders{{"Accept", "application/json"}}));
    EXPECT_EQ(requests[1].url, thumbnailURL);
    EXPECT_EQ(requests[1].headers, (HTTPHeaders{{"Accept", "image/*"}}));
    EXPECT_EQ(requests[2].url, oEmbedURL());
}

TEST_F(ArtworkResolverTest, RefusedPlayerURLsAreNeverRequested) {
    services_.serve(oEmbedURL(), 200, R"({"thumbnail_url":")" + thumbnailURL + R"("})");
    services_.serve(thumbnailURL, 200, png(100));
    // The cases are plain http, userinfo in the address, a foreign host, an overlong path, a
    // non-URL and a control character in the host. The last two can give no host, so they show
    // "?".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://i.scdn.co/image/a", "URL recusada (domínio i.scdn.co ou esquema não permitido)"},
        {"https://user@i.scdn.co/image/a", "URL recusada (domínio i.scdn.co ou esquema não permitido)"},
        {"https://evil.example/a.jpg", "URL recusada (domínio evil.example ou esquema não permitido)"},
        {"https://i.scdn.co/" + std::string(600, 'a'), "URL recusada (domínio i.scdn.co ou esquema não permitido)"},
        {"not a url", "URL recusada (domínio ? ou esquema não permitido)"},
        {"https://ev\x1bil.example/a", "URL recusada (domínio ? ou esquema não permitido)"},
    };
    for (const auto& [url, outcome] : cases) {
        const ArtworkResolution resolution = resolve(url, trackID, "Banda", std::nullopt);
        EXPECT_EQ(resolution.attempts.at(0), (ArtworkAttempt{ArtworkSource::appleScript, outcome, std::nullopt}));
        EXPECT_EQ(resolution.usedSource, ArtworkSource::spotifyOEmbed);
    }
    // No refused player URL ever reaches the transport; only the oEmbed lookup and its thumbnail
    // appear.
    for (const std::string& requested : services_.urls()) {
        EXPECT_TRUE(requested == oEmbedURL() || requested == thumbnailURL) << requested;
    }
}

TEST_F(ArtworkResolverTest, OEmbedOutcomes) {
    const std::vector<std::pair<std::function<void(FakeServices&)>, std::string>> cases = {
        {[](FakeServices& s) { s.fail(oEmbedURL(), URLErrorCode::timedOut); }, "erro de rede (URLError -1001)"},
        {[](FakeServices& s) { s.serve(oEmbedURL(), 404, "{}"); }, "HTTP 404"},
        {[](FakeServices& s) {
             // oversizedBodyBytes makes the transport report a body too large. The resolver shows
             // this as "resposta grande demais".
             HTTPResponse big;
             big.status = 200;
             big.oversizedBodyBytes = 524289;
             s.replies.insert_or_assign(oEmbedURL(), big);
         },
         "resposta grande demais (524289 bytes)"},
        {[](FakeServices& s) { s.serve(oEmbedURL(), 200, "[1,2]"); }, "HTTP 200, JSON em formato inesperado"},
        {[](FakeServices& s) { s.serve(oEmbedURL(), 200, "<html>"); }, "HTTP 200, JSON em formato inesperado"},
        {[](FakeServices& s) { s.serve(oEmbedURL(), 200, R"({"thumbnail_url":"  "})"); },
         "HTTP 200, sem thumbnail_url"},
        {[](FakeServices& s) { s.serve(oEmbedURL(), 200, R"({"thumbnail_url":"http://i.scdn.co/x"})"); },
         "HTTP 200, thumbnail em domínio não permitido (i.scdn.co)"},
        {[](FakeServices& s) {
             s.serve(oEmbedURL(), 200, R"({"thumbnail_url":")" + thumbnailURL + R"("})");
             s.serve(thumbnailURL, 404, "");
         },
         "HTTP 200; imagem: falhou: HTTP 404"},
    };
    for (const auto& [setUp, outcome] : cases) {
        // Replies are cleared before each case so one case's served addresses cannot leak into the
        // next.
        services_.replies.clear();
        setUp(services_);
        const ArtworkResolution resolution = resolve("", trackID, "Banda", std::nullopt);
        // There are always three attempts, because with no album the iTunes step still records
        // "sem nome de álbum para buscar".
        ASSERT_EQ(resolution.attempts.size(), 3u);
        EXPECT_EQ(resolution.attempts[1].outcome, outcome);
        // Only the case whose thumbnail was actually loaded has the thumbnail address. Every other
        // case has the oEmbed address.
        const bool loadedThumbnail = outcome.starts_with("HTTP 200; imagem");
        EXPECT_EQ(resolution.attempts[1].url, loadedThumbnail ? thumbnailURL : oEmbedURL()) << outcome;
        EXPECT_EQ(resolution.status, ArtworkStatus::failed("nenhuma fonte entregou a capa"));
    }

    // No usable id: nothing is requested.
    const auto before = services_.http.requestCount();
    for (const std::optional<std::string>& id :
         {std::optional<std::string>(), std::optional<std::string>("spotify:album:" + trackID),
          std::optional<std::string>("4uLU6hMCj"), std::optional<std::string>("4uLU6hMCjMI75M1A2tKUQC-")}) {
        const ArtworkResolution resolution = resolve("", id, "Banda", std::nullopt);
        EXPECT_EQ(resolution.attempts.at(1),
                  (ArtworkAttempt{ArtworkSource::spotifyOEmbed,
                                  "sem id de faixa do Spotify (nem do AppleScript nem da notificação)", std::nullopt}));
    }
    EXPECT_EQ(services_.http.requestCount(), before);
}

TEST_F(ArtworkResolverTest, FullFailureReason) {
    // The first query, "Banda Nome", finds nothing, and the second, "Nome", returns a different
    // album. Both notes appear in the summary.
    services_.serve(oEmbedURL(), 404, "");
    services_.serve(searchURL("Banda Nome"), 200, R"({"resultCount":0,"results":[]})");
    services_.serve(searchURL("Nome"), 200, albums("Outro", "Banda"));

    const ArtworkResolution resolution = resolve("", trackID, "Banda", "Nome");
    EXPECT_EQ(resolution.data, std::nullopt);
    EXPECT_EQ(resolution.url, std::nullopt);
    EXPECT_EQ(resolution.usedSource, std::nullopt);
    EXPECT_EQ(resolution.status, ArtworkStatus::failed("nenhuma fonte entregou a capa"));
    EXPECT_EQ(resolution.finalReason,
              "nenhuma fonte entregou uma imagem (AppleScript (artwork url): sem URL (propriedade vazia ou não "
              "suportada nesta versão do Spotify); oEmbed do Spotify: HTTP 404; iTunes Search: consulta 1: HTTP 200, "
              "nenhum álbum casou; consulta 2: HTTP 200, nenhum álbum casou)");
    EXPECT_EQ(resolution.attempts.at(1).url, oEmbedURL());
    // The iTunes attempt has no url because no album matched, so no image address was ever chosen.
    EXPECT_EQ(resolution.attempts.at(2).url, std::nullopt);
    EXPECT_EQ(services_.urls(), (std::vector<std::string>{oEmbedURL(), searchURL("Banda Nome"), searchURL("Nome")}));
}

TEST_F(ArtworkResolverTest, ITunesNotes) {
    services_.serve(searchURL("Banda Nome"), 200, albums("Nome", "Outro Artista"));
    // A 503 on the second query shows up as its own note, after the first query's no-match note.
    services_.serve(searchURL("Nome"), 503, "");
    EXPECT_EQ(resolve("", std::nullopt, "Banda", "Nome").attempts.at(2).outcome,
              "consulta 1: HTTP 200, nenhum álbum casou; consulta 2: HTTP 503");

    services_.replies.clear();
    services_.serve(searchURL("Banda Nome"), 200, albums("Nome", "Banda", "https://evil.example/100x100bb.jpg"));
    // "results" is an object rather than an array, so that reply counts as malformed JSON.
    services_.serve(searchURL("Nome"), 200, "{\"results\":{}}");
    EXPECT_EQ(resolve("", std::nullopt, "Banda", "Nome").attempts.at(2).outcome,
              "consulta 1: imagem em domínio não permitido (evil.example); consulta 2: JSON em formato inesperado");

    services_.replies.clear();
    // The first query fails in transport, and the unserved second query falls to the fake's
    // default 404.
    services_.fail(searchURL("Banda Nome"), URLErrorCode::notConnectedToInternet);
    EXPECT_EQ(resolve("", std::nullopt, "Banda", "Nome").attempts.at(2).outcome,
              "consulta 1: erro de rede (URLError -1009); consulta 2: HTTP 404");

    // Without an album nothing is searched; with an empty artist only the album is.
    EXPECT_EQ(resolve("", std::nullopt, "Banda", "  ").attempts.at(2),
              (ArtworkAttempt{ArtworkSource::iTunes, "sem nome de álbum para buscar", std::nullopt}));
    // With an empty artist only the album term is searched, so exactly one "consulta" note
    // appears.
    services_.replies.clear();
    services_.serve(searchURL("Nome"), 200, albums("Nome", ""));
    EXPECT_EQ(resolve("", std::nullopt, "", "Nome").attempts.at(2).outcome, "consulta 1: HTTP 200, nenhum álbum casou");
}

TEST_F(ArtworkResolverTest, TheAlbumArtworkAt600Pixels) {
    services_.serve(searchURL("Banda Nome"), 200, albums("Outro", "Banda"));
    services_.serve(searchURL("Nome"), 200, albums("Nome", "Banda"));
    services_.serve(albumArt600, 200, png(2000));

    // The album "Nome - Single" still reaches the queries served for "Banda Nome" and "Nome", and
    // it matches the "Nome" result.
    const ArtworkResolution resolution = resolve("", std::nullopt, "Banda", "Nome - Single");
    EXPECT_EQ(resolution.usedSource, ArtworkSource::iTunes);
    EXPECT_EQ(resolution.url->string(), albumArt600);
    EXPECT_EQ(resolution.status, ArtworkStatus::downloaded(2000, 200));
    // The notes of earlier queries are not kept.
    EXPECT_EQ(resolution.attempts.at(2),
              (ArtworkAttempt{ArtworkSource::iTunes, "álbum casou; imagem: ok (baixada, HTTP 200, 2000 bytes)",
                              albumArt600}));
}

TEST_F(ArtworkResolverTest, AMatchedAlbumWhoseImageFailsEndsTheChain) {
    services_.serve(searchURL("Banda Nome"), 200, albums("Nome", "Banda"));
    // The second query is served but never requested, because the first one already matched.
    services_.serve(searchURL("Nome"), 200, albums("Nome", "Banda"));
    const ArtworkResolution resolution = resolve("", std::nullopt, "Banda", "Nome");
    EXPECT_EQ(resolution.attempts.at(2),
              (ArtworkAttempt{ArtworkSource::iTunes, "álbum casou; imagem: falhou: HTTP 404", albumArt600}));
    // The image address answers the default 404. That failure ends the chain with no further
    // search.
    EXPECT_EQ(services_.urls(), (std::vector<std::string>{searchURL("Banda Nome"), albumArt600}));
    EXPECT_EQ(resolution.status, ArtworkStatus::failed("nenhuma fonte entregou a capa"));
}

TEST_F(ArtworkResolverTest, Cancellation) {
    // Already stopped: the first step still runs, then the chain ends.
    std::stop_source stopped;
    stopped.request_stop();
    // This handler replaces FakeServices' handler, so served replies and the hook are bypassed and
    // everything answers 404.
    services_.http.setHandler([](const HTTPRequest&, std::stop_token) -> ScriptedHTTPLoader::Reply {
        return ScriptedHTTPLoader::response(404);
    });
    ArtworkResolution resolution = resolve("", trackID, "Banda", "Nome", stopped.get_token());
    EXPECT_EQ(resolution.status, ArtworkStatus::failed("cancelada"));
    EXPECT_EQ(resolution.finalReason, "cancelada");
    EXPECT_EQ(resolution.attempts, (std::vector<ArtworkAttempt>{{ArtworkSource::appleScript, noURL, std::nullopt}}));
    EXPECT_EQ(resolution.data, std::nullopt);
    // Step one had no URL to request, and the stop check after it ends the chain, so nothing is
    // requested at all.
    EXPECT_EQ(services_.http.requestCount(), 0u);

    // A load under a stopped token ends as the transport ends it.
    resolution = resolve(artURL, trackID, "Banda", "Nome", stopped.get_token());
    EXPECT_EQ(resolution.attempts,
              (std::vector<ArtworkAttempt>{{ArtworkSource::appleScript, "falhou: cancelada", artURL}}));
    EXPECT_EQ(resolution.finalReason, "cancelada");

    // A cover already on disk still ends the chain with a success.
    ArtworkLoader::store(png(64), ArtworkCacheKey::key(artURL), root_ / "artwork");
    resolution = resolve(artURL, trackID, "Banda", "Nome", stopped.get_token());
    EXPECT_EQ(resolution.status, ArtworkStatus::diskHit(64));
    EXPECT_EQ(resolution.usedSource, ArtworkSource::appleScript);
}

// Stopped while the oEmbed lookup ran, for a track without an album: the
// chain ends there, before the iTunes step would record its own attempt.
TEST_F(ArtworkResolverTest, CancellationBetweenTheOEmbedAndITunesStepsEndsTheChain) {
    std::stop_source stop;
    services_.serve(oEmbedURL(), 404, "");
    // The stop is requested while the oEmbed request is answered. The check after step two then
    // ends the chain before iTunes records an attempt.
    services_.onRequest = [&](const HTTPRequest& request) {
        if (request.url == oEmbedURL()) stop.request_stop();
    };
    const ArtworkResolution resolution = resolve("", trackID, "Banda", std::nullopt, stop.get_token());
    EXPECT_EQ(resolution.status, ArtworkStatus::failed("cancelada"));
    EXPECT_EQ(resolution.finalReason, "cancelada");
    ASSERT_EQ(resolution.attempts.size(), 2u);
    EXPECT_EQ(resolution.attempts[1].source, ArtworkSource::spotifyOEmbed);
    EXPECT_EQ(services_.urls(), std::vector<std::string>{oEmbedURL()});
}

TEST_F(ArtworkResolverTest, CancellationBetweenAlbumSearchesDropsTheNotes) {
    std::stop_source stop;
    services_.serve(searchURL("Banda Nome"), 200, R"({"results":[]})");
    // The stop is requested during the first album search. The check before the second search
    // returns, and the first query's note is dropped.
    services_.onRequest = [&](const HTTPRequest& request) {
        if (request.url == searchURL("Banda Nome")) stop.request_stop();
    };
    const ArtworkResolution resolution = resolve("", std::nullopt, "Banda", "Nome", stop.get_token());
    EXPECT_EQ(resolution.status, ArtworkStatus::failed("cancelada"));
    EXPECT_EQ(resolution.finalReason, "cancelada");
    ASSERT_EQ(resolution.attempts.size(), 2u);
    EXPECT_EQ(resolution.attempts[1].source, ArtworkSource::spotifyOEmbed);
    EXPECT_EQ(services_.urls(), std::vector<std::string>{searchURL("Banda Nome")});
}

TEST_F(ArtworkResolverTest, AtMostSixRequests) {
    // Every step fails in turn until the last one: the player URL gets 500, the thumbnail is not
    // an image, the first search is empty, and the second search matches.
    services_.serve(artURL, 500, "");
    services_.serve(oEmbedURL(), 200, R"({"thumbnail_url":")" + thumbnailURL + R"("})");
    services_.serve(thumbnailURL, 200, "not an image at all");
    services_.serve(searchURL("Banda Nome"), 200, R"({"results":[]})");
    services_.serve(searchURL("Nome"), 200, albums("Nome", "Banda"));
    services_.serve(albumArt600, 200, png(12));
    const ArtworkResolution resolution = resolve(artURL, trackID, "Banda", "Nome");
    EXPECT_EQ(services_.http.requestCount(), 6u);
    EXPECT_EQ(resolution.usedSource, ArtworkSource::iTunes);
    EXPECT_EQ(resolution.attempts.at(0).outcome, "falhou: HTTP 500");
    // 19 is the length of "not an image at all".
    EXPECT_EQ(resolution.attempts.at(1).outcome, "HTTP 200; imagem: falhou: HTTP 200, mas não é uma imagem (19 bytes)");
}

}  // namespace
}  // namespace kelo
