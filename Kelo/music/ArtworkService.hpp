#pragma once

#include "core/artwork/ArtworkLoader.hpp"
#include "core/artwork/ArtworkResolver.hpp"
#include "core/support/Bytes.hpp"
#include "core/support/MainExecutor.hpp"
#include "Kelo/music/ArtworkDecoder.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

namespace kelo {

class SerialQueue;

// What the chain needs of a Spotify track, and the caller's key for the answer.
struct ArtworkRequest {
    std::string key;
    std::string appleScriptURL;  // empty when the player gave none
    std::optional<std::string> trackID;
    std::string artist;
    std::optional<std::string> album;

    bool operator==(const ArtworkRequest&) const = default;
};

// One answer, on the main thread.
struct ArtworkDelivery {
    std::string key;  // the caller's key, as given
    std::optional<ArtworkResolution> resolution;  // the chain's record (resolve only)
    std::optional<DecodedArtwork> artwork;  // present when image bytes decoded
    std::optional<ArtworkDecodeFailure> decodeFailure;  // image bytes came but did not decode
};

// What the music model asks of the cover road: the chain for a Spotify track,
// bytes decoded, and the current job stopped. Answers come on the main thread;
// only the newest job's answer ever comes.
class ArtworkResolving {
public:
    using Completion = std::function<void(ArtworkDelivery)>;

    virtual ~ArtworkResolving() = default;
    virtual void resolve(ArtworkRequest request, Completion completion) = 0;
    virtual void decode(std::string key, Bytes bytes, Completion completion) = 0;
    virtual void cancel() = 0;
};

// The cover road's worker "app.kelo.artwork": the resolution chain, the
// loader with its disk cache and the decoder run there, one job at a time;
// the main thread only receives results.
//
// Only the newest job matters: a new one stops the one before it (its token),
// and a stopped job's completion is never called. Completions run on the main
// thread through `main`, never synchronously. The worker starts with the first
// job. The destructor stops the running job, drops the queued ones and joins.
class ArtworkService final : public ArtworkResolving {
public:
    static constexpr const char* label = "app.kelo.artwork";

    // `http` outlives the service; `cacheDirectory` absent: no disk cache.
    ArtworkService(HTTPDataLoading& http, std::optional<std::filesystem::path> cacheDirectory, MainExecutor& main);
    ~ArtworkService() override;

    ArtworkService(const ArtworkService&) = delete;
    ArtworkService& operator=(const ArtworkService&) = delete;

    // A Spotify track's cover through the chain, then decoded.
    void resolve(ArtworkRequest request, Completion completion) override;
    // Bytes a player handed over (system now-playing, Music's script), decoded.
    void decode(std::string key, Bytes bytes, Completion completion) override;
    // Stops the current job; its completion is not called.
    void cancel() override;

    const ArtworkLoader& loader() const { return loader_; }

private:
    struct State;
    using Work = std::function<ArtworkDelivery(std::stop_token)>;

    void submit(Work work, Completion completion);

    ArtworkLoader loader_;
    MainExecutor& main_;
    std::shared_ptr<State> state_;
    std::mutex workerMutex_;
    std::unique_ptr<SerialQueue> worker_;  // made for the first job
};

}  // namespace kelo
