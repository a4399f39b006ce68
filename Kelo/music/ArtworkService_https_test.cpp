// The cover road over the real transport: curl speaking TLS to the loopback
// server, which stands in for the image hosts and the two lookup services
// under their real names, with a real disk cache. The allow-list is the
// program's own; every name on ports 443 and 80 is sent to the loopback
// servers, so nothing here can reach a real host.
#include "Kelo/music/ArtworkService.hpp"

#include "core/artwork/ArtworkCacheKey.hpp"
#include "core/artwork/ArtworkCachePolicy.hpp"
#include "core/artwork/ArtworkDiagnostics.hpp"
#include "core/artwork/ArtworkHosts.hpp"
#include "core/artwork/ArtworkImageData.hpp"
#include "core/artwork/ArtworkResolver.hpp"
#include "core/artwork/CoverTint.hpp"
#include "core/support/URL.hpp"
#include "Kelo/platform/CurlHTTPLoader.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/LoopbackHTTPServer.hpp"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>
#include <sys/stat.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackHTTPServer;
using Request = LoopbackHTTPServer::Request;
using Reply = LoopbackHTTPServer::Reply;

// Real names: two image hosts of each CDN on the allow-list, the two lookup
// services, and one image host that is not on the list.
const std::string spotifyImages = "i.scdn.co";
const std::string spotifyMosaic = "mosaic.scdn.co";
const std::string spotifyCDN = "image-cdn-ak.spotifycdn.com";
const std::string appleImages = "is1-ssl.mzstatic.com";
const std::string offTheList = "images.example.net";
// These two names come from ArtworkHosts, so the test routes the same names the resolver asks for.
const std::string spotifyWeb(ArtworkHosts::spotifyWeb);
const std::string iTunes(ArtworkHosts::iTunesSearch);

const std::string trackID = "4uLU6hMCjMI75M1A2tKUQC";

// EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that yields a
// value.
Bytes encodedImage(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image)) << format;
    return Bytes(data.begin(), data.end());
}

// A real PNG of one flat colour, so the decoder and the tint both have known input.
Bytes coverPNG(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return encodedImage(image, "png");
}

std::string text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// JPEG's signature, then filler up to `size` bytes: an image by the signature check.
std::string jpegSized(std::size_t size) {
    std::string body(size, '\0');
    const char signature[] = {'\xFF', '\xD8', '\xFF', '\xE0'};
    std::copy(std::begin(signature), std::end(signature), body.begin());
    return body;
}

// Sends the bytes unchanged as the body, with an image content type by default.
Reply image(const Bytes& bytes, std::string type = "image/png") {
    return Reply::text(200, text(bytes), {{"Content-Type", std::move(type)}});
}

std::string decimal(std::size_t n) {
    return std::to_string(n);
}

// "host/path" of a request as the server saw it.
std::string routeOf(const Request& request) {
    // Uses "?" when the request had no Host header, so that route never matches a served one.
    return request.header("Host").value_or("?") + request.path;
}

class ArtworkOverHTTPSTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every case here needs the TLS server, so the whole fixture is skipped without it.
        if (!LoopbackHTTPServer::tlsAvailable()) GTEST_SKIP() << "no Qt TLS";
        ASSERT_TRUE(tls.isListening()) << tls.failure();
        ASSERT_TRUE(plain.isListening()) << plain.failure();
        ASSERT_TRUE(folder.isValid());

        // Starts from the TLS server's own loader options, then adds catch-all redirections of
        // connections.
        CurlHTTPLoader::TestOptions options = tls.loaderOptions();
        // Any other name still lands here: refused by the certificate check, never sent out.
        options.connectTo.push_back({"", 443, "127.0.0.1", tls.port()});
        // Plain HTTP on port 80 goes to the second server, so a redirect to http is seen as a
        // request there rather than failing to connect.
        options.connectTo.push_back({"", 80, "127.0.0.1", plain.port()});
        http = std::make_unique<CurlHTTPLoader>(options);

        // Both servers share this handler, which reads the route table under the fixture mutex and
        // answers 404 for any route not served.
        const auto route = [this](const Request& request) {
            std::lock_guard lock(mutex);
            const auto found = routes.find(routeOf(request));
            return found != routes.end() ? found->second(request) : Reply::text(404, "não achei");
        };
        tls.setHandler(route);
        plain.setHandler(route);
    }

    void serve(const std::string& route, Reply reply) {
        // Wraps a fixed reply in a handler; serving the same route again replaces the earlier
        // handler.
        serve(route, [reply](const Request&) { return reply; });
    }
    void serve(const std::string& route, LoopbackHTTPServer::Handler handler) {
        std::lock_guard lock(mutex);
        routes[route] = std::move(handler);
    }

    // The cache folder is derived by ArtworkLoader from the temporary folder, so the test reads
    // exactly where the loader writes.
    fs::path cacheFolder() const { return ArtworkLoader::cacheDirectory(folder.path().toStdString()); }

    // The ".img" files of the cache folder, by name.
    std::map<std::string, Bytes> cachedFiles() const {
        std::map<std::string, Bytes> files;
        // Uses the error_code overload, so a cache folder that does not exist yet gives an empty
        // map instead of throwing.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(cacheFolder(), error)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] = Bytes(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }

    ArtworkResolution resolve(std::string_view artURL, std::optional<std::string> id = std::nullopt,
                              std::string artist = "Banda", std::optional<std::string> album = std::nullopt) {
        // A fresh loader over the same folder on each call, so whatever a later call finds cached
        // has come from disk.
        const ArtworkLoader loader(*http, cacheFolder());
        return ArtworkResolver::resolve(loader, artURL, id, artist, album);
    }

    std::vector<std::string> servedRoutes() const {
        std::vector<std::string> served;
        for (const auto& request : tls.requests()) served.push_back(routeOf(request));
        // The "http:" prefix tells requests on the plain server apart from TLS ones with the same
        // route.
        for (const auto& request : plain.requests()) served.push_back("http:" + routeOf(request));
        return served;
    }

    // The routes outlive the servers whose threads read them.
    std::mutex mutex;
    std::map<std::string, LoopbackHTTPServer::Handler> routes;
    QTemporaryDir folder;
    // The TLS server is given every name the tests use, so each of them can be served under its
    // own name.
    LoopbackHTTPServer tls{LoopbackHTTPServer::Scheme::https,
                           {spotifyImages, spotifyMosaic, spotifyCDN, appleImages, offTheList, spotifyWeb, iTunes}};
    LoopbackHTTPServer plain;
    std::unique_ptr<CurlHTTPLoader> http;
};

TEST_F(ArtworkOverHTTPSTest, AnArtURLIsDownloadedOnceThenReadFromDisk) {
    const Bytes png = coverPNG(64, 64, QColor(30, 200, 90));
    // The art URL on an allow-listed image host, served at exactly this route below.
    const std::string url = "https://" + spotifyImages + "/image/ab67616d0000b273d8601e15fa1b4351fe1fc6ae";
    serve(spotifyImages + "/image/ab67616d0000b273d8601e15fa1b4351fe1fc6ae", image(png));

    const ArtworkResolution first = resolve(url);
    ASSERT_TRUE(first.data);
    EXPECT_EQ(*first.data, png);
    EXPECT_EQ(first.url->string(), url);
    // The downloaded status reads the HTTP code and the byte count of the body.
    const std::string downloaded = "ok (baixada, HTTP 200, " + decimal(png.size()) + " bytes)";
    EXPECT_EQ(first.status.description(), downloaded);
    // A bare art URL is recorded as the appleScript source, with no final reason because it
    // succeeded.
    EXPECT_EQ(first.usedSource, ArtworkSource::appleScript);
    EXPECT_EQ(first.finalReason, std::nullopt);
    EXPECT_EQ(first.attempts, (std::vector<ArtworkAttempt>{{ArtworkSource::appleScript, downloaded, url}}));
    EXPECT_EQ(ArtworkDiagnostics::describe(true, "Spotify (" + label(*first.usedSource) + ")", first.url->string(),
                                           first.status, first.attempts, first.usedSource, first.finalReason),
              "capa: download do Spotify ligado\n"
              "capa fonte: Spotify (AppleScript (artwork url))\n"
              "capa URL: " +
                  url +
                  "\n"
                  "capa estado: " +
                  downloaded +
                  "\n"
                  "capa tentativa 1: AppleScript (artwork url): " +
                  downloaded + " [" + url +
                  "]\n"
                  "capa fonte usada: AppleScript (artwork url)");

    // What went out: one TLS GET under the host's own name, asking for an image.
    const auto requests = tls.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].secure);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("Host"), spotifyImages);
    EXPECT_EQ(requests[0].header("Accept"), "image/*");

    // The bytes as downloaded, under the key of the address, in a private folder.
    const std::string fileName = ArtworkCachePolicy::fileName(ArtworkCacheKey::key(url));
    // The file name is derived from the key of the requested address, and it is the only file in
    // the folder.
    EXPECT_EQ(cachedFiles(), (std::map<std::string, Bytes>{{fileName, png}}));
    struct stat info {};
    ASSERT_EQ(::stat(cacheFolder().c_str(), &info), 0);
    // Only the owner may read, write or enter the cache folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Again, and after a restart (a new loader over the same folder): read from disk, nothing asked.
    for (int round = 0; round < 2; ++round) {
        const ArtworkResolution again = resolve(url);
        ASSERT_TRUE(again.data) << round;
        EXPECT_EQ(*again.data, png);
        EXPECT_EQ(again.status.description(), "ok (cache em disco, " + decimal(png.size()) + " bytes)");
        EXPECT_EQ(again.usedSource, ArtworkSource::appleScript);
    }
    // Both later rounds were answered from disk, so the server still counted only the first
    // request.
    EXPECT_EQ(tls.requestCount(), 1u);
}

TEST_F(ArtworkOverHTTPSTest, RefusedAddressesAndHopsGiveNoCover) {
    const Bytes png = coverPNG(8, 8, Qt::red);
    // Were any of these reached, it would hand over a cover.
    serve(offTheList + "/cover.png", image(png));
    serve(spotifyImages + "/plain.png", image(png));
    serve(spotifyImages + "/via-user.png", image(png));
    // This and the next two redirects leave the allowed set in turn: another host, plain http, and
    // a user name in the address.
    serve(spotifyImages + "/to-off-list", Reply::redirect(302, "https://" + offTheList + "/cover.png"));
    serve(spotifyImages + "/to-http", Reply::redirect(302, "http://" + spotifyImages + "/plain.png"));
    serve(spotifyImages + "/to-user", Reply::redirect(301, "https://eu@" + spotifyImages + "/via-user.png"));
    // Four hops between allowed hosts: one more than a download follows.
    serve(spotifyImages + "/hop0", Reply::redirect(302, "https://" + spotifyMosaic + "/hop1"));
    serve(spotifyMosaic + "/hop1", Reply::redirect(307, "https://" + spotifyCDN + "/hop2"));
    // A relative Location, resolved against the current host, spotifyCDN.
    serve(spotifyCDN + "/hop2", Reply::redirect(308, "/hop3"));
    serve(spotifyCDN + "/hop3", Reply::redirect(301, "https://" + appleImages + "/hop4.png"));
    serve(appleImages + "/hop4.png", image(png));

    // recordsURL is false where the URL was refused before any request, and true where the first
    // request went out and a redirect was refused.
    const struct {
        const char* what;
        std::string url;
        std::string outcome;
        bool recordsURL;
        std::vector<std::string> served;
    } cases[] = {
        {"an http art URL",
         "http://" + spotifyImages + "/plain.png",
         "URL recusada (domínio i.scdn.co ou esquema não permitido)",
         false,
         {}},
        {"an art URL off the list",
         "https://" + offTheList + "/cover.png",
         "URL recusada (domínio images.example.net ou esquema não permitido)",
         false,
         {}},
        {"a 302 to a host off the list",
         "https://" + spotifyImages + "/to-off-list",
         "falhou: HTTP 302",
         true,
         {spotifyImages + "/to-off-list"}},
        {"a 302 to http on an allowed host",
         "https://" + spotifyImages + "/to-http",
         "falhou: HTTP 302",
         true,
         {spotifyImages + "/to-http"}},
        {"a 301 to an address with a user name",
         "https://" + spotifyImages + "/to-user",
         "falhou: HTTP 301",
         true,
         {spotifyImages + "/to-user"}},
        {"a fourth hop",
         "https://" + spotifyImages + "/hop0",
         "falhou: HTTP 301",
         true,
         {spotifyImages + "/hop0", spotifyMosaic + "/hop1", spotifyCDN + "/hop2", spotifyCDN + "/hop3"}},
    };
    for (const auto& c : cases) {
        // Routes served before this case, so only the ones it caused are compared.
        const std::vector<std::string> before = servedRoutes();
        const ArtworkResolution resolution = resolve(c.url);
        EXPECT_EQ(resolution.data, std::nullopt) << c.what;
        EXPECT_EQ(resolution.usedSource, std::nullopt) << c.what;
        EXPECT_EQ(resolution.status, ArtworkStatus::failed("nenhuma fonte entregou a capa")) << c.what;
        ASSERT_FALSE(resolution.attempts.empty()) << c.what;
        EXPECT_EQ(resolution.attempts[0].outcome, c.outcome) << c.what;
        EXPECT_EQ(resolution.attempts[0].url.has_value(), c.recordsURL) << c.what;
        std::vector<std::string> served = servedRoutes();
        // Drops the earlier routes by count; this relies on the servers listing requests in
        // arrival order.
        served.erase(served.begin(), served.begin() + static_cast<std::ptrdiff_t>(before.size()));
        EXPECT_EQ(served, c.served) << c.what;
        // A refused or failed load leaves nothing in the cache.
        EXPECT_TRUE(cachedFiles().empty()) << c.what;
    }

    // Three hops are followed, each checked; the cover is kept under the first address.
    const std::string threeHops = "https://" + spotifyMosaic + "/hop1";
    // Starting at hop1 needs three redirects (hop1 to hop2, hop2 to hop3, hop3 to hop4.png), one
    // fewer than the hop0 case. That case stops at hop3's 301, which is why its outcome reads
    // "falhou: HTTP 301".
    const ArtworkResolution followed = resolve(threeHops);
    ASSERT_TRUE(followed.data);
    EXPECT_EQ(*followed.data, png);
    EXPECT_EQ(followed.url->string(), threeHops);
    EXPECT_EQ(followed.status, ArtworkStatus::downloaded(static_cast<std::int64_t>(png.size()), 200));
    EXPECT_EQ(cachedFiles(),
              (std::map<std::string, Bytes>{{ArtworkCachePolicy::fileName(ArtworkCacheKey::key(threeHops)), png}}));
}

TEST_F(ArtworkOverHTTPSTest, ACoverOverSixMebibytesIsRefusedHoweverItIsFramed) {
    using Framing = Reply::Framing;
    // The size limit of a cover; the test names put it at 6 MiB, which is 6291456 bytes.
    const std::size_t cap = ArtworkImageData::maxBytes;
    const struct {
        const char* what;
        std::size_t size;
        Framing framing;
        std::string outcome;
    } cases[] = {
        {"exactly 6 MiB", cap, Framing::contentLength, "ok (baixada, HTTP 200, 6291456 bytes)"},
        {"6 MiB + 1, announced", cap + 1, Framing::contentLength,
         "falhou: HTTP 200, mas não é uma imagem (6291457 bytes)"},
        {"6 MiB + 1, chunked", cap + 1, Framing::chunked, "falhou: HTTP 200, mas não é uma imagem (6291457 bytes)"},
        {"6 MiB + 1, until the connection closes", cap + 1, Framing::untilClose,
         "falhou: HTTP 200, mas não é uma imagem (6291457 bytes)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = "/image/big" + std::to_string(n++);
        // The JPEG signature passes the image check, so only the size decides the outcome.
        Reply reply = Reply::text(200, jpegSized(c.size), {{"Content-Type", "image/jpeg"}});
        // The same body is sent with an announced length, chunked, or until the connection closes;
        // each way must hit the same limit.
        reply.framing = c.framing;
        serve(spotifyImages + path, reply);
        const std::string url = "https://" + spotifyImages + path;
        const ArtworkResolution resolution = resolve(url);
        // Only a body of exactly cap bytes is accepted; one more byte is refused whatever the
        // framing.
        const bool accepted = c.size == cap;
        // A refused download lets the chain go on to its later steps, which leaves three attempts
        // in all.
        ASSERT_EQ(resolution.attempts.size(), accepted ? 1u : 3u) << c.what;
        EXPECT_EQ(resolution.attempts[0], (ArtworkAttempt{ArtworkSource::appleScript, c.outcome, url})) << c.what;
        EXPECT_EQ(resolution.data.has_value(), accepted) << c.what;
        // The oversized body is never written to the cache.
        EXPECT_EQ(cachedFiles().count(ArtworkCachePolicy::fileName(ArtworkCacheKey::key(url))), accepted ? 1u : 0u)
            << c.what;
    }

    // A far bigger body without a length: reading stops just past the cap, not at its end.
    const std::size_t huge = 4 * cap;
    // No length and no image content type, only the signature; the body is four times the cap.
    Reply endless = Reply::text(200, jpegSized(huge));
    endless.framing = Framing::untilClose;
    serve(spotifyImages + "/image/huge", endless);
    const ArtworkResolution resolution = resolve("https://" + spotifyImages + "/image/huge");
    EXPECT_EQ(resolution.data, std::nullopt);
    ASSERT_FALSE(resolution.attempts.empty());
    const std::string& outcome = resolution.attempts[0].outcome;
    const std::string prefix = "falhou: HTTP 200, mas não é uma imagem (";
    ASSERT_TRUE(outcome.starts_with(prefix)) << outcome;
    std::size_t counted = 0;
    // Reads the byte count that follows the prefix; it stays 0 if no number is there, and that
    // fails the next check.
    std::from_chars(outcome.data() + prefix.size(), outcome.data() + outcome.size(), counted);
    EXPECT_GT(counted, cap);
    // A count under 2 × cap shows that reading stopped soon after the cap instead of taking all 4
    // × cap bytes.
    EXPECT_LT(counted, 2 * cap) << outcome;
}

TEST_F(ArtworkOverHTTPSTest, TheOEmbedStepDeliversWhenTheArtURLFails) {
    const Bytes png = coverPNG(300, 300, QColor(200, 40, 160));
    const std::string thumbnail = "https://" + spotifyCDN + "/image/ab67616d00001e02d8601e15fa1b4351fe1fc6ae";
    // The art URL gives 404, so the chain goes on to the oEmbed step.
    serve(spotifyImages + "/image/gone", Reply::text(404, "não existe"));
    // Only thumbnail_url is used; the other fields show that extra keys in the reply are accepted.
    serve(spotifyWeb + "/oembed", Reply::json(200, R"({"html":"<iframe></iframe>","thumbnail_url":")" + thumbnail +
                                                       R"(","thumbnail_width":300,"thumbnail_height":300})"));
    serve(spotifyCDN + "/image/ab67616d00001e02d8601e15fa1b4351fe1fc6ae", image(png));

    const std::string artURL = "https://" + spotifyImages + "/image/gone";
    // The track is given as a web URL with a query; the expected oEmbed query shows the resolver
    // turns it into the spotify:track: form.
    const ArtworkResolution resolution =
        resolve(artURL, "https://open.spotify.com/track/" + trackID + "?si=abc123", "Banda", "Disco");
    ASSERT_TRUE(resolution.data);
    EXPECT_EQ(*resolution.data, png);
    EXPECT_EQ(resolution.usedSource, ArtworkSource::spotifyOEmbed);
    EXPECT_EQ(resolution.url->string(), thumbnail);
    const std::string downloaded = "ok (baixada, HTTP 200, " + decimal(png.size()) + " bytes)";
    EXPECT_EQ(resolution.attempts, (std::vector<ArtworkAttempt>{
                                       {ArtworkSource::appleScript, "falhou: HTTP 404", artURL},
                                       {ArtworkSource::spotifyOEmbed, "HTTP 200; imagem: " + downloaded, thumbnail}}));

    const auto requests = tls.requests();
    // In order: the failed art URL, the oEmbed lookup, and the thumbnail.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(routeOf(requests[1]), spotifyWeb + "/oembed");
    EXPECT_EQ(requests[1].query, (std::vector<URLQueryItem>{{"url", "spotify:track:" + trackID}}));
    EXPECT_EQ(requests[1].header("Accept"), "application/json");
    EXPECT_EQ(requests[2].header("Accept"), "image/*");
    // Only the cover is kept, under its own address.
    EXPECT_EQ(cachedFiles(),
              (std::map<std::string, Bytes>{{ArtworkCachePolicy::fileName(ArtworkCacheKey::key(thumbnail)), png}}));
}

TEST_F(ArtworkOverHTTPSTest, TheITunesStepDeliversWhenTheOthersFail) {
    const Bytes png = coverPNG(600, 600, QColor(20, 60, 220));
    // An oEmbed reply one byte over its cap.
    serve(spotifyWeb + "/oembed", Reply::json(200, std::string(ArtworkLoader::maxJSONBytes + 1, ' ')));
    // Results come only for the bare album term, so the first search, with the artist, finds
    // nothing and forces the second.
    serve(iTunes + "/search", [this](const Request& request) {
        std::string term;
        for (const auto& item : request.query) {
            if (item.name == "term") term = item.value;
        }
        // An empty result set for any other term.
        if (term != "Disco Voador") return Reply::json(200, R"({"resultCount":0,"results":[]})");
        // Two results; the second matches the album name and artist, and that one is chosen even
        // though it comes second.
        return Reply::json(
            200, R"({"resultCount":2,"results":[)"
                 R"({"collectionName":"Outro Disco","artistName":"Banda","artworkUrl100":"https://)" +
                     appleImages +
                     R"(/image/thumb/Music/aa/outro/100x100bb.jpg"},)"
                     R"({"collectionName":"Disco Voador","artistName":"Banda Nova","artworkUrl100":"https://)" +
                     appleImages + R"(/image/thumb/Music/bb/disco/100x100bb.jpg"}]})");
    });
    // Served at 600x600 while the search gave 100x100, so the test expects the resolver to rewrite
    // the size in the artwork URL.
    serve(appleImages + "/image/thumb/Music/bb/disco/600x600bb.jpg", image(png));

    const ArtworkResolution resolution =
        resolve("", "spotify:track:" + trackID, "Banda Nova feat. Outra", "Disco Voador");
    ASSERT_TRUE(resolution.data);
    EXPECT_EQ(*resolution.data, png);
    EXPECT_EQ(resolution.usedSource, ArtworkSource::iTunes);
    const std::string cover = "https://" + appleImages + "/image/thumb/Music/bb/disco/600x600bb.jpg";
    EXPECT_EQ(resolution.url->string(), cover);
    ASSERT_EQ(resolution.attempts.size(), 3u);
    EXPECT_EQ(resolution.attempts[0].outcome, "sem URL (propriedade vazia ou não suportada nesta versão do Spotify)");
    EXPECT_EQ(resolution.attempts[1].source, ArtworkSource::spotifyOEmbed);
    EXPECT_EQ(resolution.attempts[1].outcome, "resposta grande demais (524289 bytes)");
    EXPECT_EQ(
        resolution.attempts[2],
        (ArtworkAttempt{ArtworkSource::iTunes,
                        "álbum casou; imagem: ok (baixada, HTTP 200, " + decimal(png.size()) + " bytes)", cover}));

    // Two album searches (the primary artist with the album, then the album), then the cover.
    const auto requests = tls.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(routeOf(requests[0]), spotifyWeb + "/oembed");
    EXPECT_EQ(requests[1].query,
              (std::vector<URLQueryItem>{{"term", "Banda Nova Disco Voador"}, {"entity", "album"}, {"limit", "5"}}));
    EXPECT_EQ(requests[2].query,
              (std::vector<URLQueryItem>{{"term", "Disco Voador"}, {"entity", "album"}, {"limit", "5"}}));
    EXPECT_EQ(requests[2].header("Accept"), "application/json");
    EXPECT_EQ(routeOf(requests[3]), appleImages + "/image/thumb/Music/bb/disco/600x600bb.jpg");
    EXPECT_EQ(requests[3].header("Accept"), "image/*");
    // Only the cover is cached, not the search replies.
    EXPECT_EQ(cachedFiles().size(), 1u);
}

TEST_F(ArtworkOverHTTPSTest, TheServiceDeliversTheDecodedCoverOnTheMainThread) {
    // 1600x1200 is expected back as 1024x768: scaled down with its 4:3 shape kept.
    const Bytes png = coverPNG(1600, 1200, QColor(255, 0, 0));
    const std::string thumbnail = "https://" + spotifyCDN + "/image/ab67616d00001e02cafe";
    serve(spotifyWeb + "/oembed", Reply::json(200, R"({"thumbnail_url":")" + thumbnail + R"("})"));
    serve(spotifyCDN + "/image/ab67616d00001e02cafe", image(png));

    std::vector<ArtworkDelivery> received;
    // Checks that each delivery arrives on the application's main thread.
    const auto collect = [&received](ArtworkDelivery delivery) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        received.push_back(std::move(delivery));
    };
    ArtworkService service(*http, cacheFolder(), QtMainExecutor::shared());
    // The fields are key, an empty art URL, the track ID, the artist and no album.
    const ArtworkRequest request{"spotify|" + trackID, "", "spotify:track:" + trackID, "Banda", std::nullopt};

    // The first pass downloads the cover; the second, with the same service, finds it in the disk
    // cache.
    for (const ArtworkStatus::Kind expected : {ArtworkStatus::Kind::downloaded, ArtworkStatus::Kind::diskHit}) {
        received.clear();
        service.resolve(request, collect);
        // Completions arrive only through the main executor, so nothing is delivered before events
        // are processed.
        EXPECT_TRUE(received.empty());  // never answered synchronously
        // Pumps events for up to 10000 ms until the one delivery arrives.
        ASSERT_TRUE(testing::processEventsUntil([&] { return !received.empty(); }, 10000));
        // A short extra pump, so a second, unexpected delivery would show up in the size check.
        testing::processEventsFor(50);
        ASSERT_EQ(received.size(), 1u);
        const ArtworkDelivery& delivery = received[0];
        EXPECT_EQ(delivery.key, "spotify|" + trackID);
        ASSERT_TRUE(delivery.resolution);
        EXPECT_EQ(delivery.resolution->status.kind, expected);
        EXPECT_EQ(delivery.resolution->usedSource, ArtworkSource::spotifyOEmbed);
        EXPECT_EQ(delivery.resolution->url->string(), thumbnail);
        EXPECT_EQ(delivery.decodeFailure, std::nullopt);
        ASSERT_TRUE(delivery.artwork);
        EXPECT_EQ(delivery.artwork->size, QSize(1024, 768));
        EXPECT_EQ(delivery.artwork->image.size(), QSize(1024, 768));
        EXPECT_EQ(CoverTint::key(delivery.artwork->tint), "217-43-43");
    }
    // The oEmbed reply is asked each time; the cover only once.
    EXPECT_EQ(servedRoutes(),
              (std::vector<std::string>{spotifyWeb + "/oembed", spotifyCDN + "/image/ab67616d00001e02cafe",
                                        spotifyWeb + "/oembed"}));
}

TEST_F(ArtworkOverHTTPSTest, ANewerTrackStopsTheRunningDownload) {
    // An image host that holds its answer back far longer than the test waits.
    Reply stalled = image(coverPNG(8, 8, Qt::red));
    // The stalled reply holds back its headers, so the first job is left waiting inside its
    // transfer.
    stalled.delayBeforeHeaders = 30;
    serve(spotifyImages + "/image/stalled", stalled);
    const Bytes png = coverPNG(40, 20, QColor(255, 255, 255));
    serve(spotifyImages + "/image/next", image(png));

    std::vector<ArtworkDelivery> received;
    ArtworkService service(*http, cacheFolder(), QtMainExecutor::shared());
    const auto collect = [&received](ArtworkDelivery delivery) { received.push_back(std::move(delivery)); };
    service.resolve({"old", "https://" + spotifyImages + "/image/stalled", std::nullopt, "Banda", std::nullopt},
                    collect);
    // Waits until the stalled request has reached the server, so the second resolve stops a
    // transfer already in progress rather than a queued job.
    ASSERT_TRUE(tls.waitForRequests(1));
    // The newer job stops the older one's token and takes a newer generation.
    service.resolve({"new", "https://" + spotifyImages + "/image/next", std::nullopt, "Banda", std::nullopt}, collect);

    // Well before the stalled load's own 6 s limit: its transfer was stopped, not waited out.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !received.empty(); }, 4000));
    testing::processEventsFor(50);
    // Only the newer job is delivered; the stopped job's completion never runs.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].key, "new");
    ASSERT_TRUE(received[0].artwork);
    EXPECT_EQ(received[0].artwork->size, QSize(40, 20));
    EXPECT_EQ(CoverTint::key(received[0].artwork->tint), "179-179-179");
    // The stalled cover was never received, so only the newer one is cached.
    EXPECT_EQ(cachedFiles().size(), 1u);
}

}  // namespace
}  // namespace kelo
