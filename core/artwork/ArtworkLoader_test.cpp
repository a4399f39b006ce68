/*
 * Tests ArtworkLoader against ScriptedHTTPLoader, which queues replies and records every request,
 * inside a fresh temporary folder for each test. The tests cover the request fields, disk hits and
 * refreshed dates, redirect-hop checks and each failure text. They also cover re-downloading
 * unusable cache files, running without a cache, fetch's handling of statuses and size caps, and
 * trim's eviction by count and by bytes. Cache contents are checked directly on disk, so file
 * names and permissions are asserted as well as return values.
 */
#include "core/artwork/ArtworkLoader.hpp"

#include "core/artwork/ArtworkCacheKey.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;

// Its host ends with the allowed "scdn.co" suffix, so it is used for both downloads and the
// redirect-policy checks.
const URL coverURL = URL::parse("https://i.scdn.co/image/ab67616d0000b273").value();
const URL jsonURL = URL::parse("https://open.spotify.com/oembed?url=spotify%3Atrack%3A4uLU6hMCjMI75M1A2tKUQC").value();

// Only the first three bytes form the JPEG signature; the filler sets the exact size, so jpeg(11)
// is one byte under minBytes and jpeg(6291457) one over maxBytes.
Bytes jpeg(std::size_t size) {
    Bytes bytes(size, 0x11);
    bytes[0] = 0xFF;
    bytes[1] = 0xD8;
    bytes[2] = 0xFF;
    return bytes;
}

HTTPResponse ok(const Bytes& body) {
    HTTPResponse response;
    response.status = 200;
    response.body = body;
    return response;
}

// A reply whose body the transport dropped: no body is set, and oversizedBodyBytes carries how
// many bytes arrived.
HTTPResponse cut(int status, std::uint64_t received) {
    HTTPResponse response;
    response.status = status;
    response.oversizedBodyBytes = received;
    return response;
}

class ArtworkLoaderTest : public ::testing::Test {
protected:
    // mkdtemp gives each test its own root. folder_ is the "artwork" path inside it and is not
    // created here, so tests can check whether a load created it.
    void SetUp() override {
        char pattern[] = "/tmp/kelo-artwork-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        folder_ = ArtworkLoader::cacheDirectory(root_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The path where the loader is expected to keep coverURL's cover: its cache key plus ".img".
    fs::path coverFile() const { return folder_ / (ArtworkCacheKey::key(coverURL) + ".img"); }

    // Backdates the file by age, so a test controls the order in which trim sees covers.
    void writeFile(const fs::path& path, const Bytes& bytes, std::chrono::minutes age) {
        ASSERT_TRUE(AtomicFile::createPrivateDirectories(path.parent_path()));
        ASSERT_TRUE(AtomicFile::write(path, bytes));
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    }

    fs::path root_;
    fs::path folder_;
    ScriptedHTTPLoader http_;
};

TEST_F(ArtworkLoaderTest, DownloadsStoresAndThenHitsTheDisk) {
    const Bytes cover = jpeg(48213);
    http_.enqueue(ok(cover));
    const ArtworkLoader loader(http_, folder_);
    const std::string key = ArtworkCacheKey::key(coverURL);

    const ArtworkLoadResult first = loader.load(coverURL, key);
    EXPECT_EQ(first.status, ArtworkStatus::downloaded(48213, 200));
    EXPECT_EQ(first.data, cover);
    ASSERT_EQ(http_.requestCount(), 1u);
    const HTTPRequest request = http_.requests()[0];
    EXPECT_EQ(request.url, "https://i.scdn.co/image/ab67616d0000b273");
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.headers, (HTTPHeaders{{"Accept", "image/*"}}));
    EXPECT_EQ(request.idleTimeoutSeconds, 6);
    EXPECT_EQ(request.totalTimeoutSeconds, 12);
    EXPECT_EQ(request.maxBodyBytes, 6291456u);
    EXPECT_EQ(request.redirects.maxHops, 3);

    // Stored whole under the key, in a private folder.
    EXPECT_EQ(AtomicFile::read(coverFile()), std::string(cover.begin(), cover.end()));
    // Masking with perms::all drops special bits; the folder must be exactly read, write and
    // execute for the owner only.
    EXPECT_EQ(fs::status(folder_).permissions() & fs::perms::all, fs::perms::owner_all);

    // Again: from disk, no request, and the file is fresh again.
    fs::last_write_time(coverFile(), fs::file_time_type::clock::now() - std::chrono::hours(48));
    const ArtworkLoadResult second = loader.load(coverURL, key);
    EXPECT_EQ(second.status, ArtworkStatus::diskHit(48213));
    EXPECT_EQ(second.data, cover);
    EXPECT_EQ(http_.requestCount(), 1u);
    EXPECT_GT(fs::last_write_time(coverFile()), fs::file_time_type::clock::now() - std::chrono::minutes(1));
}

TEST_F(ArtworkLoaderTest, RedirectsOnlyToAddressesThePolicyAccepts) {
    http_.enqueue(ok(jpeg(100)));
    const ArtworkLoader loader(http_, std::nullopt);
    (void)loader.load(coverURL, ArtworkCacheKey::key(coverURL));
    // The loader's hop predicate is called directly here; the scripted transport does not follow
    // redirects itself.
    const auto allowHop = http_.requests().at(0).redirects.allowHop;
    ASSERT_TRUE(allowHop);
    EXPECT_TRUE(allowHop("https://i.scdn.co/image/other"));
    EXPECT_TRUE(allowHop("https://is1-ssl.mzstatic.com/image/x.jpg"));
    // The refused hops break different rules: plain http, a host outside the suffix list, user
    // info in the address and a very long address.
    EXPECT_FALSE(allowHop("http://i.scdn.co/image/other"));  // the same host, plain http
    EXPECT_FALSE(allowHop("https://evil.example/cover.jpg"));
    EXPECT_FALSE(allowHop("https://user@i.scdn.co/image/other"));
    EXPECT_FALSE(allowHop("https://i.scdn.co/" + std::string(600, 'a')));

    // A hop refused by the transport comes back as the redirect itself: no cover, nothing stored.
    http_.reply(302, "", {{"Location", "https://evil.example/cover.jpg"}});
    const ArtworkLoader cached(http_, folder_);
    EXPECT_EQ(cached.load(coverURL, ArtworkCacheKey::key(coverURL)).status, ArtworkStatus::failed("HTTP 302"));
    EXPECT_FALSE(fs::exists(coverFile()));
}

TEST_F(ArtworkLoaderTest, FailuresOfAnImageLoad) {
    struct Case {
        ScriptedHTTPLoader::Reply reply;
        std::string text;
    };
    // Every case must yield no data, and the check after the loop shows that none of them created
    // the cache folder.
    const std::vector<Case> cases = {
        {ScriptedHTTPLoader::response(404, "nope"), "HTTP 404"},
        {ScriptedHTTPLoader::response(200, "<html>nope</html>"), "HTTP 200, mas não é uma imagem (17 bytes)"},
        {ok(jpeg(11)), "HTTP 200, mas não é uma imagem (11 bytes)"},
        // The transport stops reading at the cap + 1 and tells how far it got.
        {cut(200, 6291457), "HTTP 200, mas não é uma imagem (6291457 bytes)"},
        {cut(200, 50'000'000), "HTTP 200, mas não é uma imagem (50000000 bytes)"},
        {Unexpected{URLError{URLErrorCode::cancelled}}, "cancelada"},
        {Unexpected{URLError{URLErrorCode::timedOut}}, "erro de rede (URLError -1001)"},
        {Unexpected{URLError{URLErrorCode::serverCertificateUntrusted}}, "erro de rede (URLError -1202)"},
        {Unexpected{URLError{URLErrorCode::unknown}}, "erro de rede (URLError -1)"},
    };
    const ArtworkLoader loader(http_, folder_);
    for (const Case& c : cases) {
        http_.enqueue(c.reply);
        const ArtworkLoadResult result = loader.load(coverURL, ArtworkCacheKey::key(coverURL));
        EXPECT_EQ(result.status, ArtworkStatus::failed(c.text)) << c.text;
        EXPECT_EQ(result.data, std::nullopt);
    }
    EXPECT_FALSE(fs::exists(folder_));

    // Exactly 6 MiB is a cover.
    http_.enqueue(ok(jpeg(6291456)));
    EXPECT_EQ(loader.load(coverURL, ArtworkCacheKey::key(coverURL)).status, ArtworkStatus::downloaded(6291456, 200));

    // A stopped token sends nothing.
    std::stop_source stop;
    stop.request_stop();
    const auto before = http_.requestCount();
    EXPECT_EQ(ArtworkLoader(http_, std::nullopt).load(coverURL, "k", stop.get_token()).status,
              ArtworkStatus::failed("cancelada"));
    EXPECT_EQ(http_.requestCount(), before);
}

TEST_F(ArtworkLoaderTest, UnusableCachedFilesAreDownloadedAgainAndReplaced) {
    const ArtworkLoader loader(http_, folder_);
    const std::string key = ArtworkCacheKey::key(coverURL);
    const Bytes fresh = jpeg(500);
    // The 13-byte text passes minBytes but has no signature; jpeg(11) is too short, and
    // jpeg(6291457) is read only up to maxBytes + 1 and refused for its size.
    for (const Bytes& stale :
         {Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e', '!'}, jpeg(11), jpeg(6291457)}) {
        writeFile(coverFile(), stale, std::chrono::minutes(1));
        http_.enqueue(ok(fresh));
        EXPECT_EQ(loader.load(coverURL, key).status, ArtworkStatus::downloaded(500, 200));
        EXPECT_EQ(AtomicFile::read(coverFile())->size(), 500u);
    }
    EXPECT_EQ(http_.requestCount(), 3u);

    // A folder in the file's place cannot be read or replaced: the download still counts.
    fs::remove(coverFile());
    fs::create_directories(coverFile() / "inside");
    http_.enqueue(ok(fresh));
    EXPECT_EQ(loader.load(coverURL, key).status, ArtworkStatus::downloaded(500, 200));
}

// With no folder, each load downloads again and nothing is written to disk.
TEST_F(ArtworkLoaderTest, WithoutAFolderOrWithAnUnusableOneItOnlyDownloads) {
    http_.enqueue(ok(jpeg(100)));
    http_.enqueue(ok(jpeg(100)));
    const ArtworkLoader memoryOnly(http_, std::nullopt);
    EXPECT_EQ(memoryOnly.load(coverURL, "k").status, ArtworkStatus::downloaded(100, 200));
    EXPECT_EQ(memoryOnly.load(coverURL, "k").status, ArtworkStatus::downloaded(100, 200));
    EXPECT_FALSE(fs::exists(folder_));

    // A file where the folder should be: the store fails silently.
    ASSERT_TRUE(AtomicFile::write(root_ / "blocked", std::string_view("x")));
    // createPrivateDirectories fails because "blocked" is a file, so store stops at its first
    // step.
    const ArtworkLoader blocked(http_, root_ / "blocked" / "artwork");
    http_.enqueue(ok(jpeg(100)));
    EXPECT_EQ(blocked.load(coverURL, "k").status, ArtworkStatus::downloaded(100, 200));
}

TEST_F(ArtworkLoaderTest, FetchesJSONWithoutRedirectsUpTo512KiB) {
    const ArtworkLoader loader(http_, folder_);
    http_.reply(200, R"({"thumbnail_url":"https://i.scdn.co/image/a"})");
    const auto fetched = loader.fetch(jsonURL, ArtworkLoader::jsonAccept);
    EXPECT_EQ(fetched.httpStatus, 200);
    EXPECT_EQ(fetched.error, std::nullopt);
    ASSERT_TRUE(fetched.data);
    EXPECT_EQ(std::string(fetched.data->begin(), fetched.data->end()),
              R"({"thumbnail_url":"https://i.scdn.co/image/a"})");
    const HTTPRequest request = http_.requests().at(0);
    EXPECT_EQ(request.url, jsonURL.string());
    EXPECT_EQ(request.headers, (HTTPHeaders{{"Accept", "application/json"}}));
    EXPECT_EQ(request.idleTimeoutSeconds, 6);
    EXPECT_EQ(request.totalTimeoutSeconds, 12);
    EXPECT_EQ(request.maxBodyBytes, 524288u);
    EXPECT_EQ(request.redirects.maxHops, 0);
    EXPECT_FALSE(request.redirects.allowHop);

    using Fetch = ArtworkLoader::RemoteFetch;
    struct Case {
        ScriptedHTTPLoader::Reply reply;
        Fetch expected;
    };
    const std::vector<Case> cases = {
        // The status is the caller's to judge.
        {ScriptedHTTPLoader::response(404, "{}"), Fetch{Bytes{'{', '}'}, 404, std::nullopt}},
        {ScriptedHTTPLoader::response(302, ""), Fetch{Bytes{}, 302, std::nullopt}},
        {ok(Bytes(524288, ' ')), Fetch{Bytes(524288, ' '), 200, std::nullopt}},
        {cut(200, 524289), Fetch{std::nullopt, 200, "resposta grande demais (524289 bytes)"}},
        {cut(503, 9'000'000), Fetch{std::nullopt, 503, "resposta grande demais (9000000 bytes)"}},
        {Unexpected{URLError{URLErrorCode::cancelled}}, Fetch{std::nullopt, std::nullopt, "cancelada"}},
        {Unexpected{URLError{URLErrorCode::cannotFindHost}},
         Fetch{std::nullopt, std::nullopt, "erro de rede (URLError -1003)"}},
    };
    for (const Case& c : cases) {
        http_.enqueue(c.reply);
        EXPECT_EQ(loader.fetch(jsonURL, ArtworkLoader::jsonAccept), c.expected)
            << c.expected.error.value_or("") << " " << c.expected.httpStatus.value_or(0);
    }
    // fetch never calls store, so the cache folder stays absent.
    EXPECT_FALSE(fs::exists(folder_));  // JSON replies are never cached
}

// The covers are 1 to 40 minutes old, so c39 is the oldest real one. After the store there are 42
// ".img" entries counting the link; two go, leaving 40.
TEST_F(ArtworkLoaderTest, TrimKeepsFortyCoversAndLeavesOtherFilesAlone) {
    for (int i = 0; i < 40; ++i)
        writeFile(folder_ / ("c" + std::to_string(i) + ".img"), Bytes(1024, 1), std::chrono::minutes(i + 1));
    writeFile(folder_ / "notes.txt", Bytes(1024, 1), std::chrono::minutes(10000));
    writeFile(folder_ / "old.IMG", Bytes(1024, 1), std::chrono::minutes(10000));
    // A dangling link: neither its size nor its date can be read, so it sorts as the oldest.
    fs::create_symlink(folder_ / "gone", folder_ / "dangling.img");

    // The 41st cover (a 42nd counting the link): the oldest real one and the link go.
    ArtworkLoader::store(jpeg(1024), "new", folder_);
    EXPECT_TRUE(fs::exists(folder_ / "new.img"));
    EXPECT_FALSE(fs::exists(folder_ / "c39.img"));
    EXPECT_FALSE(fs::is_symlink(folder_ / "dangling.img"));
    EXPECT_TRUE(fs::exists(folder_ / "c38.img"));
    EXPECT_TRUE(fs::exists(folder_ / "notes.txt"));
    EXPECT_TRUE(fs::exists(folder_ / "old.IMG"));
    int covers = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) covers += entry.path().extension() == ".img";
    EXPECT_EQ(covers, 40);
}

// a, b and the new c are 5 MiB each, plus a 100 KiB file. The test expects a, the oldest large
// cover, to go while the even older small file stays.
TEST_F(ArtworkLoaderTest, TrimByBytes) {
    const std::size_t fiveMiB = 5 * 1024 * 1024;
    writeFile(folder_ / "small.img", Bytes(100 * 1024, 1), std::chrono::minutes(60));
    writeFile(folder_ / "a.img", Bytes(fiveMiB, 1), std::chrono::minutes(3));
    writeFile(folder_ / "b.img", Bytes(fiveMiB, 1), std::chrono::minutes(2));
    ArtworkLoader::store(jpeg(fiveMiB), "c", folder_);
    EXPECT_TRUE(fs::exists(folder_ / "c.img"));
    EXPECT_TRUE(fs::exists(folder_ / "b.img"));
    EXPECT_FALSE(fs::exists(folder_ / "a.img"));
    EXPECT_TRUE(fs::exists(folder_ / "small.img"));

    // Trimming a folder that is not there does nothing.
    ArtworkLoader::trim(root_ / "missing");
}

}  // namespace
}  // namespace kelo
