#pragma once

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/KeloFeedback.hpp"
#include "core/support/HTTPDataLoading.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/SerialQueue.hpp"

#include <functional>
#include <memory>
#include <stop_token>
#include <string_view>

namespace kelo {

// Posts feedback bodies to one https address, one at a time, on its own queue
// ("app.kelo.feedback"): the load blocks that thread, never the main one.
// The outcome comes back on the main thread, where one "feedback" line is
// logged for every send, whether or not anyone still waits for the answer.
// Outlives the form that asks it, so a request still under way when the user
// leaves the tab ends and is logged. Destroying it stops the load under way;
// a stopped load reports nothing.
class KeloFeedbackSender {
public:
    struct Options {
        URL endpoint;
        double timeoutSeconds = 20;
        // The reply's body is never read; this much is kept at most.
        std::size_t maxReplyBytes = 4096;
    };

    KeloFeedbackSender(std::shared_ptr<HTTPDataLoading> http, Options options, MainExecutor& main, DiagnosticsLog& log);
    ~KeloFeedbackSender();

    KeloFeedbackSender(const KeloFeedbackSender&) = delete;
    KeloFeedbackSender& operator=(const KeloFeedbackSender&) = delete;

    // The sender for the address a build was given: none when it is empty
    // or not usable (an unusable one is logged), and the form then sends nothing.
    static std::shared_ptr<KeloFeedbackSender> make(std::string_view address, std::shared_ptr<HTTPDataLoading> http,
                                                    MainExecutor& main, DiagnosticsLog& log,
                                                    double timeoutSeconds = 20);

    const URL& endpoint() const { return options_.endpoint; }

    // The POST the form sends with `body`.
    HTTPRequest request(Bytes body) const;

    // Sends `body`; `done` runs on the main thread with the outcome.
    void send(Bytes body, std::function<void(KeloFeedbackOutcome)> done);

    // What a load's result means to the user.
    static KeloFeedbackOutcome outcome(const Expected<HTTPResponse, URLError>& result);

private:
    std::shared_ptr<HTTPDataLoading> http_;
    Options options_;
    MainExecutor& main_;
    DiagnosticsLog& log_;
    std::stop_source stop_;
    // Last: its worker must stop before what its jobs use goes.
    SerialQueue queue_{"app.kelo.feedback"};
};

}  // namespace kelo
