/*
 * Runs artwork jobs one at a time on a serial worker that is created on first use, and hands each
 * result to the main executor. resolve and decode both go through submit. submit stops the
 * previous job's token, bumps a generation counter and queues the work. A posted completion runs
 * only if the service is still open and its generation is still the newest. The shared State lets
 * queued jobs and posted completions outlive the service.
 */
#include "Kelo/music/ArtworkService.hpp"

#include "core/support/SerialQueue.hpp"

namespace kelo {

// What the worker's jobs and the posted completions share with the service,
// so either may outlive it.
struct ArtworkService::State {
    std::mutex mutex;
    std::uint64_t generation = 0;  // of the newest job
    std::stop_source current;
    bool closed = false;
};

namespace {

// Fills exactly one of artwork or decodeFailure from the decoder's result and leaves the other
// fields of the delivery as they were.
void decodeInto(ArtworkDelivery& delivery, std::span<const std::uint8_t> bytes) {
    auto artwork = ArtworkDecoder::decode(bytes);
    if (artwork) {
        delivery.artwork = std::move(*artwork);
    } else {
        delivery.decodeFailure = artwork.error();
    }
}

}  // namespace

ArtworkService::ArtworkService(HTTPDataLoading& http, std::optional<std::filesystem::path> cacheDirectory,
                               MainExecutor& main)
    : loader_(http, std::move(cacheDirectory)),
      main_(main),
      state_(std::make_shared<State>()) {}

ArtworkService::~ArtworkService() {
    {
        // closed is set under the state mutex, so submit refuses any later job and every
        // completion already posted finds closed and returns.
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        state_->current.request_stop();
    }
    // The worker is moved out under workerMutex_ so that stop runs without that lock held.
    std::unique_ptr<SerialQueue> worker;
    {
        std::lock_guard lock(workerMutex_);
        worker = std::move(worker_);
    }
    if (worker) worker->stop();  // the queued jobs see their stopped tokens and return at once
}

void ArtworkService::resolve(ArtworkRequest request, Completion completion) {
    submit(
        [this, request = std::move(request)](std::stop_token stop) {
            ArtworkResolution resolution = ArtworkResolver::resolve(loader_, request.appleScriptURL, request.trackID,
                                                                    request.artist, request.album, stop);
            ArtworkDelivery delivery{request.key, std::nullopt, std::nullopt, std::nullopt};
            if (resolution.data && !stop.stop_requested()) decodeInto(delivery, *resolution.data);
            delivery.resolution = std::move(resolution);
            return delivery;
        },
        std::move(completion));
}

void ArtworkService::decode(std::string key, Bytes bytes, Completion completion) {
    submit(
        [key = std::move(key), bytes = std::move(bytes)](std::stop_token) {
            ArtworkDelivery delivery{key, std::nullopt, std::nullopt, std::nullopt};
            decodeInto(delivery, bytes);
            return delivery;
        },
        std::move(completion));
}

void ArtworkService::cancel() {
    std::lock_guard lock(state_->mutex);
    // Only the generation moves here, with no fresh source, so a completion already posted for the
    // current job also sees a newer generation and is dropped.
    ++state_->generation;
    state_->current.request_stop();
}

void ArtworkService::submit(Work work, Completion completion) {
    std::uint64_t generation = 0;
    std::stop_token stop;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed) return;
        // The old source is stopped before it is replaced, so the previous job's token stays
        // stopped. For example, job A gets generation 1; job B then stops A's token and takes
        // generation 2, and if A's completion was already posted it compares 2 with 1 and returns.
        state_->current.request_stop();
        state_->current = std::stop_source();
        generation = ++state_->generation;
        stop = state_->current.get_token();
    }
    std::lock_guard lock(workerMutex_);
    if (!worker_) worker_ = std::make_unique<SerialQueue>(label);
    worker_->async([state = state_, &main = main_, generation, stop, work = std::move(work),
                    completion = std::move(completion)]() mutable {
        // Checked before the work, so jobs queued behind a newer one return without touching the
        // network.
        if (stop.stop_requested()) return;
        auto delivery = std::make_shared<ArtworkDelivery>(work(stop));
        if (stop.stop_requested()) return;
        main.post([state, generation, delivery, completion = std::move(completion)] {
            {
                std::lock_guard lock(state->mutex);
                // The check and the call are split so that completion runs with the mutex released
                // and may call resolve or cancel without deadlocking.
                if (state->closed || state->generation != generation) return;
            }
            completion(std::move(*delivery));
        });
    });
}

}  // namespace kelo
