/*
 * Tests ArtworkService against a scripted HTTP loader and a manually pumped main executor. Each
 * test queues a resolve or decode job; the worker answers by posting to `main_`, and `deliveries`
 * pumps that executor until the answers arrive. `collect` checks that every answer runs on the
 * main thread. The tests cover resolving and decoding off the main thread, the disk cache, failed
 * downloads and bad bytes, decoding a player's own bytes, and how a newer job, `cancel()` or
 * destruction stops the running one and silences its answer.
 */
#include "Kelo/music/ArtworkService.hpp"

#include "core/artwork/CoverTint.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <gtest/gtest.h>
#include <QBuffer>
#include <QImageWriter>
#include <thread>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string artURL = "https://i.scdn.co/image/ab67616d0000b273";

// Encodes a solid `width` × `height` image of `color` as PNG bytes, giving the tests real cover
// data of a known size and colour.
Bytes pngCover(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return Bytes(data.begin(), data.end());
}

// Polls `condition` every 2 ms and gives up after 10 s, so a hung worker fails the test instead of
// blocking it.
bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// A gate a transport handler waits at until the test opens it, or its load is stopped.
class Gate {
public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void wait(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        // Returns once `open_` is set or once `stop` is requested; handlers then check the token
        // to tell a cancel from an opened gate.
        changed_.wait(lock, stop, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool open_ = false;
};

class ArtworkServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // `mkdtemp` fills in the X's to make a fresh directory for each test, so no test reads
        // another's disk cache.
        char pattern[] = "/tmp/kelo-artwork-service-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // Removal errors are ignored because a cleanup failure says nothing about the service
        // under test.
        fs::remove_all(root_, ignored);
    }

    ArtworkRequest request(std::string key, std::string url = artURL) {
        return {std::move(key), std::move(url), std::nullopt, "Banda", std::nullopt};
    }

    // Waits for the worker's answers and runs them as the main thread would.
    std::vector<ArtworkDelivery> deliveries(std::size_t count) {
        EXPECT_TRUE(waitFor([&] {
            main_.runPending();
            return received_.size() >= count;
        }));
        // Hands over the answers and leaves `received_` empty, so the next call counts only new
        // answers.
        return std::exchange(received_, {});
    }

    ArtworkService::Completion collect() {
        return [this](ArtworkDelivery delivery) {
            // Completions must be delivered through the main executor, never straight from the
            // worker.
            EXPECT_TRUE(main_.isMainThread());
            received_.push_back(std::move(delivery));
        };
    }

    fs::path root_;
    ScriptedHTTPLoader http_;
    ManualMainExecutor main_;
    std::vector<ArtworkDelivery> received_;
};

TEST_F(ArtworkServiceTest, ResolvesAndDecodesOnTheWorker) {
    // Atomic because the handler writes it on the loader's thread while the test thread reads it.
    std::atomic<std::thread::id> loadThread;
    http_.setHandler([&](const HTTPRequest&, std::stop_token) -> ScriptedHTTPLoader::Reply {
        loadThread = std::this_thread::get_id();
        HTTPResponse response;
        response.status = 200;
        response.body = pngCover(1600, 1200, QColor(255, 0, 0));
        return response;
    });
    // With a cache directory, so the downloaded cover is stored and the second resolve below can
    // hit the disk.
    ArtworkService service(http_, ArtworkLoader::cacheDirectory(root_), main_);
    service.resolve(request("spotify|faixa|" + artURL), collect());

    const auto answers = deliveries(1);
    ASSERT_EQ(answers.size(), 1u);
    const ArtworkDelivery& delivery = answers[0];
    EXPECT_EQ(delivery.key, "spotify|faixa|" + artURL);
    EXPECT_NE(loadThread.load(), std::this_thread::get_id());
    ASSERT_TRUE(delivery.resolution);
    EXPECT_EQ(delivery.resolution->usedSource, ArtworkSource::appleScript);
    EXPECT_EQ(delivery.resolution->status.kind, ArtworkStatus::Kind::downloaded);
    ASSERT_TRUE(delivery.artwork);
    // The test expects the 1600 × 1200 download scaled to 1024 × 768, which keeps its 4:3 shape.
    EXPECT_EQ(delivery.artwork->size, QSize(1024, 768));
    EXPECT_EQ(CoverTint::key(delivery.artwork->tint), "217-43-43");
    EXPECT_EQ(delivery.decodeFailure, std::nullopt);

    // The cover is on disk now: the next resolve makes no request.
    service.resolve(request("again"), collect());
    const auto again = deliveries(1);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].resolution->status.kind, ArtworkStatus::Kind::diskHit);
    EXPECT_TRUE(again[0].artwork);
    // The count stays at 1: the disk hit made no second request.
    EXPECT_EQ(http_.requestCount(), 1u);
}

TEST_F(ArtworkServiceTest, FailuresAndPlayersBytes) {
    // Image bytes that do not decode.
    Bytes broken = pngCover(10, 10, Qt::blue);
    // Keeps only the start of a real PNG, so the bytes are expected to report `undecodable`; the
    // plain text below is expected to report `notAnImage`.
    broken.resize(30);
    http_.enqueue(ScriptedHTTPLoader::response(
        200, std::string_view(reinterpret_cast<const char*>(broken.data()), broken.size())));
    // No cache directory, so every resolve in this test goes through the loader.
    ArtworkService service(http_, std::nullopt, main_);
    service.resolve(request("broken"), collect());
    auto answers = deliveries(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].resolution->data);
    EXPECT_FALSE(answers[0].artwork);
    EXPECT_EQ(answers[0].decodeFailure, ArtworkDecodeFailure::undecodable);

    // No source delivered: the chain's record, nothing to decode.
    service.resolve(request("none", ""), collect());
    answers = deliveries(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].resolution->status, ArtworkStatus::failed("nenhuma fonte entregou a capa"));
    EXPECT_FALSE(answers[0].artwork);
    EXPECT_EQ(answers[0].decodeFailure, std::nullopt);

    // A player's own bytes skip the chain.
    const auto before = http_.requestCount();
    service.decode("local", pngCover(300, 600, QColor(255, 255, 255)), collect());
    service.decode("local-bad", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, collect());
    answers = deliveries(1);
    // The second decode is queued before the first answers and supersedes it, so only "local-bad"
    // arrives.
    ASSERT_EQ(answers.size(), 1u);  // the newer job stopped the older one
    EXPECT_EQ(answers[0].key, "local-bad");
    EXPECT_EQ(answers[0].decodeFailure, ArtworkDecodeFailure::notAnImage);
    service.decode("local", pngCover(300, 600, QColor(255, 255, 255)), collect());
    answers = deliveries(1);
    ASSERT_EQ(answers.size(), 1u);
    // A decode of a player's bytes has no resolution, because no source chain ran.
    EXPECT_EQ(answers[0].resolution, std::nullopt);
    EXPECT_EQ(answers[0].artwork->size, QSize(300, 600));
    EXPECT_EQ(CoverTint::key(answers[0].artwork->tint), "179-179-179");
    EXPECT_EQ(http_.requestCount(), before);
}

TEST_F(ArtworkServiceTest, ANewerJobOrACancelStopsTheRunningOne) {
    Gate gate;
    std::atomic<int> stopped{0};
    http_.setHandler([&](const HTTPRequest& request, std::stop_token stop) -> ScriptedHTTPLoader::Reply {
        if (request.url.ends_with("/slow")) {
            gate.wait(stop);
            if (stop.stop_requested()) {
                ++stopped;
                return Unexpected{URLError{URLErrorCode::cancelled}};
            }
        }
        HTTPResponse response;
        response.status = 200;
        response.body = pngCover(20, 20, Qt::green);
        return response;
    });
    ArtworkService service(http_, std::nullopt, main_);
    service.resolve(request("old", "https://i.scdn.co/slow"), collect());
    // Waits until the slow request is really in the handler, so the next resolve has to stop a
    // running job rather than a queued one.
    ASSERT_TRUE(waitFor([&] { return http_.requestCount() == 1; }));
    service.resolve(request("new", "https://i.scdn.co/fast"), collect());
    const auto answers = deliveries(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].key, "new");
    EXPECT_EQ(stopped.load(), 1);

    // cancel(): the running job stops and answers nothing.
    service.resolve(request("cancelled", "https://i.scdn.co/slow"), collect());
    // Three requests so far: "old", "new" and this one.
    ASSERT_TRUE(waitFor([&] { return http_.requestCount() == 3; }));
    service.cancel();
    ASSERT_TRUE(waitFor([&] { return stopped.load() == 2; }));
    service.decode("after", pngCover(4, 4, Qt::green), collect());
    const auto after = deliveries(1);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].key, "after");

    // An answer already posted for a job that was then superseded is dropped on the main thread.
    service.decode("posted", pngCover(4, 4, Qt::green), collect());
    // Waits until the answer is posted but not yet run; after `cancel()`, running it must deliver
    // nothing.
    ASSERT_TRUE(waitFor([&] { return main_.pendingCount() == 1; }));
    service.cancel();
    main_.runPending();
    EXPECT_TRUE(received_.empty());
}

TEST_F(ArtworkServiceTest, DestructionStopsTheWorkAndAnswersNothing) {
    Gate gate;
    std::atomic<bool> stopped{false};
    http_.setHandler([&](const HTTPRequest&, std::stop_token stop) -> ScriptedHTTPLoader::Reply {
        gate.wait(stop);
        stopped = stop.stop_requested();
        return Unexpected{URLError{URLErrorCode::cancelled}};
    });
    {
        // The service's scope ends while its handler waits at the gate, so only the destructor's
        // stop can release it.
        ArtworkService service(http_, std::nullopt, main_);
        service.resolve(request("gone"), collect());
        ASSERT_TRUE(waitFor([&] { return http_.requestCount() == 1; }));
    }
    // The handler left the gate because of a stop request, not because the gate opened.
    EXPECT_TRUE(stopped.load());
    main_.runPending();
    EXPECT_TRUE(received_.empty());
}

}  // namespace
}  // namespace kelo
