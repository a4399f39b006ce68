#pragma once

#include "core/support/HTTPDataLoading.hpp"

#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

namespace kelo {

// A transport for tests: answers each load with the next scripted reply (or the
// handler once none is left) and records every request it was sent. Like the
// real one it sends nothing for a load whose stop token is already stopped.
// Thread-safe, so a service's worker can use it while the test inspects it.
class ScriptedHTTPLoader final : public HTTPDataLoading {
public:
    using Reply = Expected<HTTPResponse, URLError>;
    using Handler = std::function<Reply(const HTTPRequest&, std::stop_token)>;

    static HTTPResponse response(int status, std::string_view body = {}, HTTPHeaders headers = {}) {
        HTTPResponse response;
        response.status = status;
        response.headers = std::move(headers);
        response.body.assign(body.begin(), body.end());
        return response;
    }

    void enqueue(const Reply& reply) {
        std::lock_guard lock(mutex_);
        script_.push_back(reply ? Scripted{*reply, {}} : Scripted{std::nullopt, reply.error()});
    }
    void reply(int status, std::string_view body = {}, HTTPHeaders headers = {}) {
        enqueue(response(status, body, std::move(headers)));
    }
    void fail(URLErrorCode code) { enqueue(Unexpected{URLError{code}}); }
    void setHandler(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

    std::vector<HTTPRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::size_t requestCount() const {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }

    Reply load(const HTTPRequest& request, std::stop_token stop = {}) override {
        if (stop.stop_requested()) return Unexpected{URLError{URLErrorCode::cancelled}};
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
            if (!script_.empty()) {
                Scripted next = std::move(script_.front());
                script_.pop_front();
                if (next.response) return std::move(*next.response);
                return Unexpected{next.error};
            }
            handler = handler_;
        }
        if (handler) return handler(request, stop);
        return Unexpected{URLError{URLErrorCode::unknown}};
    }

private:
    struct Scripted {
        std::optional<HTTPResponse> response;
        URLError error;
    };

    mutable std::mutex mutex_;
    std::deque<Scripted> script_;
    Handler handler_;
    std::vector<HTTPRequest> requests_;
};

}  // namespace kelo
