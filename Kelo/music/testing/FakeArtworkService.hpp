#pragma once

#include "Kelo/music/ArtworkService.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace kelo::testing {

// The cover worker as a test drives it: jobs wait until the test answers
// them. As the real one, a new job or cancel() stops the job before it, whose
// completion is then never called.
class FakeArtworkService final : public ArtworkResolving {
public:
    struct Job {
        bool isResolve = false;
        ArtworkRequest request;  // resolve
        std::string key;
        Bytes bytes;  // decode
        Completion completion;
        bool stopped = false;
        bool answered = false;
    };

    void resolve(ArtworkRequest request, Completion completion) override {
        stopCurrent();
        const std::string key = request.key;
        jobs.push_back({true, std::move(request), key, {}, std::move(completion)});
    }
    void decode(std::string key, Bytes bytes, Completion completion) override {
        stopCurrent();
        jobs.push_back({false, {}, std::move(key), std::move(bytes), std::move(completion)});
    }
    void cancel() override {
        ++cancels;
        stopCurrent();
    }

    // The newest job when it still waits.
    Job* current() {
        if (jobs.empty() || jobs.back().stopped || jobs.back().answered) return nullptr;
        return &jobs.back();
    }
    int resolveCount() const {
        int n = 0;
        for (const Job& j : jobs) n += j.isResolve ? 1 : 0;
        return n;
    }
    // Answers the newest job.
    void answer(ArtworkDelivery delivery) {
        Job* job = current();
        if (!job) throw std::logic_error("no cover job waiting");
        job->answered = true;
        delivery.key = job->key;
        job->completion(std::move(delivery));
    }

    // Answers job `index` even when it was stopped: a late answer the real
    // worker would have dropped, for the model's own key check.
    void answerLate(std::size_t index, ArtworkDelivery delivery) {
        Job& job = jobs.at(index);
        job.answered = true;
        delivery.key = job.key;
        job.completion(std::move(delivery));
    }

    std::vector<Job> jobs;
    int cancels = 0;

private:
    void stopCurrent() {
        if (!jobs.empty() && !jobs.back().answered) jobs.back().stopped = true;
    }
};

}  // namespace kelo::testing
