// The program's lyrics service, in this process: it asks the lyrics service's
// own https address as Kelo and keeps its answers in the cache folder it is
// given. The service's host name is sent to the loopback server, so nothing
// here reaches the real one.
#include "core/lyrics/LRCLIBTrack.hpp"
#include "core/lyrics/LyricsService.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"
#include "Kelo/app/BuildInfo.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/platform/CurlHTTPLoader.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/LoopbackHTTPServer.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::LoopbackHTTPServer;

// Title, artist, no album and 200 seconds; the record below matches these fields and carries the
// plain lyrics "Letra".
const TrackQuery song{"Canção", "Banda", std::nullopt, 200.0};
const std::string record = R"({"id":1,"trackName":"Canção","artistName":"Banda","duration":200,"plainLyrics":"Letra"})";

// Waits up to 15 s for the callback and returns nullopt if it never fired, which every caller
// asserts against.
std::optional<LyricsLookupResult> lookup(KeloApplication& app) {
    std::optional<LyricsLookupResult> answer;
    app.lyricsService().lookup(song, false, [&answer](LyricsLookupResult result) { answer = std::move(result); });
    testing::processEventsUntil([&] { return answer.has_value(); }, 15000);
    return answer;
}

TEST(KeloLyricsTest, AsksTheServicesHttpsAddressAsKeloAndCachesInTheGivenFolder) {
    KELO_REQUIRE_X11();
    // The loopback server speaks https here, which needs Qt's TLS support.
    if (!LoopbackHTTPServer::tlsAvailable()) GTEST_SKIP() << "no Qt TLS";
    testing::PrivateSession given;
    ASSERT_TRUE(given.isValid());
    LoopbackHTTPServer service(LoopbackHTTPServer::Scheme::https, {std::string(lrclibHost)});
    ASSERT_TRUE(service.isListening()) << service.failure();
    service.setHandler([](const auto&) { return LoopbackHTTPServer::Reply::json(200, record); });

    const AppFolders folders = AppPaths::under(given.config(), given.data(), given.cache());
    KeloApplication app({folders, nullptr, std::make_shared<CurlHTTPLoader>(service.loaderOptions())});
    (void)app.lyricsService();
    EXPECT_EQ(service.connectionCount(), 0u) << "nothing is asked before a lookup";

    const auto answer = lookup(app);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->result, LyricsResult::plain("Letra"));
    ASSERT_EQ(service.requestCount(), 1u);
    const auto request = service.requests()[0];
    // The request must use TLS, name the service's own host, hit /api/get and identify itself as
    // Kelo with its version and project address.
    EXPECT_TRUE(request.secure);
    EXPECT_EQ(request.header("Host"), std::string(lrclibHost));
    EXPECT_EQ(request.path, "/api/get");
    EXPECT_EQ(request.header("User-Agent"),
              std::string("Kelo/") + BuildInfo::version + " (" + BuildInfo::projectAddress + ")");

    const fs::path cache = folders.cache / "lyrics";
    // The lyrics cache folder must have exactly owner read, write and execute, and nothing for
    // group or others.
    EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_all);
    std::size_t files = 0;
    // Adding the bool counts one per .json file.
    for (const auto& entry : fs::directory_iterator(cache)) files += entry.path().extension() == ".json";
    EXPECT_EQ(files, 1u);
}

TEST(KeloLyricsTest, WithoutACacheFolderNothingIsWritten) {
    KELO_REQUIRE_X11();
    testing::PrivateSession given;
    ASSERT_TRUE(given.isValid());
    AppFolders folders = AppPaths::under(given.config(), given.data(), given.cache());
    // An empty cache path means no cache, so the lookup still answers but writes nothing under the
    // session's cache folder.
    folders.cache.clear();
    auto http = std::make_shared<ScriptedHTTPLoader>();
    http->reply(200, record);
    KeloApplication app({folders, nullptr, http});

    const auto answer = lookup(app);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->result, LyricsResult::plain("Letra"));
    ASSERT_EQ(http->requestCount(), 1u);
    // The scripted loader opens no connection, so the real lrclib.net address is checked as a
    // string only.
    EXPECT_TRUE(http->requests()[0].url.starts_with("https://lrclib.net/api/get?"));
    EXPECT_TRUE(testing::PrivateSession::list(given.cache()).empty());
}

TEST(KeloLyricsTest, WithoutATransportNothingIsRequested) {
    KELO_REQUIRE_X11();
    testing::PrivateSession given;
    ASSERT_TRUE(given.isValid());
    KeloApplication app({AppPaths::under(given.config(), given.data(), given.cache()), nullptr, nullptr});
    const auto answer = lookup(app);
    ASSERT_TRUE(answer.has_value());
    // With no transport, the lookup still calls back, with the offline failure rather than
    // nothing.
    EXPECT_EQ(answer->failure, LyricsFailure::offline());
}

}  // namespace
}  // namespace kelo
