/*
 * Builds and runs the feedback POST. make checks the build's address through
 * KeloFeedback::endpoint. send builds the request on the caller's thread, runs the blocking load
 * as a job on the sender's serial queue, and then posts the outcome to the main executor, where
 * one line is logged and the callback runs. The destructor and every job share one stop source:
 * once a stop is requested, a job either skips the load or drops its result, so nothing reaches
 * the main thread.
 */
#include "core/settings/KeloFeedbackSender.hpp"

#include <utility>

namespace kelo {

KeloFeedbackSender::KeloFeedbackSender(std::shared_ptr<HTTPDataLoading> http, Options options, MainExecutor& main,
                                       DiagnosticsLog& log)
    : http_(std::move(http)),
      options_(std::move(options)),
      main_(main),
      log_(log) {}

std::shared_ptr<KeloFeedbackSender> KeloFeedbackSender::make(std::string_view address,
                                                             std::shared_ptr<HTTPDataLoading> http, MainExecutor& main,
                                                             DiagnosticsLog& log, double timeoutSeconds) {
    // A blank address gives no sender and logs nothing; only an address that is present but
    // unusable is logged.
    if (KeloFeedback::trimmed(address).empty()) return nullptr;
    std::optional<URL> url = KeloFeedback::endpoint(address);
    if (!url) {
        // Never another address in its place: the message and the e-mail go nowhere unasked.
        log.error("feedback", "endereço de envio inválido (precisa ser https com um servidor): " +
                                  std::string(address) + "; nada será enviado");
        return nullptr;
    }
    return std::make_shared<KeloFeedbackSender>(std::move(http), Options{std::move(*url), timeoutSeconds}, main, log);
}

KeloFeedbackSender::~KeloFeedbackSender() {
    // The stop is signalled before the queue is stopped, so a job blocked in load can see the
    // token and return.
    stop_.request_stop();
    queue_.stop();
}

HTTPRequest KeloFeedbackSender::request(Bytes body) const {
    HTTPRequest request;
    request.url = options_.endpoint.string();
    request.method = "POST";
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.body = std::move(body);
    request.totalTimeoutSeconds = options_.timeoutSeconds;
    // The total limit is the one that counts; a stall ends with it too.
    request.idleTimeoutSeconds = options_.timeoutSeconds;
    request.maxBodyBytes = options_.maxReplyBytes;
    // With zero hops, a 3xx reply comes back as its own status, which from() turns into
    // serverError.
    request.redirects = HTTPRedirectPolicy{0, {}};
    return request;
}

KeloFeedbackOutcome KeloFeedbackSender::outcome(const Expected<HTTPResponse, URLError>& result) {
    // A transport failure carries the transport's localised sentence; any HTTP reply is judged by
    // its status.
    if (!result) return KeloFeedbackOutcome::network(localizedDescription(result.error()));
    return KeloFeedbackOutcome::from(result->status);
}

void KeloFeedbackSender::send(Bytes body, std::function<void(KeloFeedbackOutcome)> done) {
    // The request is built here on the calling thread and moved into the job together with the
    // callback.
    queue_.async([this, post = request(std::move(body)), done = std::move(done)]() mutable {
        const std::stop_token stop = stop_.get_token();
        if (stop.stop_requested()) return;
        KeloFeedbackOutcome result =
            http_ ? outcome(http_->load(post, stop)) : outcome(Unexpected{URLError{URLErrorCode::unknown}});
        // Quitting: nobody is left to tell.
        if (stop.stop_requested()) return;
        // The main-thread task captures the log and the moved outcome, not this, so it does not
        // reach into the sender's members.
        main_.post([&log = log_, result = std::move(result), done = std::move(done)] {
            log.log("feedback", result.isSuccess() ? "envio: ok" : "envio: falhou");
            // The line is logged even when no callback was given.
            if (done) done(result);
        });
    });
}

}  // namespace kelo
