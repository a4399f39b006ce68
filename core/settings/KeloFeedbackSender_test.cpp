/*
 * Drives KeloFeedbackSender with a scripted HTTP loader and a manual main executor: each send's
 * queue job runs on the sender's own thread, while its main-thread part runs only when a test
 * calls runPending. The tests check the exact POST, how statuses and transport errors map to
 * outcomes with one log line per send, a send with no callback, that destroying the sender
 * mid-load stops the load and reports nothing, and which build addresses make a sender.
 */
#include "core/settings/KeloFeedbackSender.hpp"

#include "core/support/ScriptedHTTPLoader.hpp"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace kelo {
namespace {

class KeloFeedbackSenderTest : public ::testing::Test {
protected:
    // The sender is built with the constructor directly, bypassing make's address checks.
    std::unique_ptr<KeloFeedbackSender> make(double timeout = 20) {
        return std::make_unique<KeloFeedbackSender>(
            http_, KeloFeedbackSender::Options{*URL::parse("https://fb.exemplo.com/api/feedback"), timeout}, main_,
            log_);
    }
    // Waits for the queue to hand the outcome to the main thread, then runs it.
    std::optional<KeloFeedbackOutcome> sendAndWait(KeloFeedbackSender& sender, std::string body = "{}") {
        std::optional<KeloFeedbackOutcome> result;
        sender.send(Bytes(body.begin(), body.end()), [&](KeloFeedbackOutcome o) { result = std::move(o); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls every 2 ms, for up to 30 s, until the queue has posted the main-thread task; if
        // the deadline passes, result stays empty and the caller's comparison fails.
        while (main_.pendingCount() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Running the posted task here is what sets result through the callback.
        main_.runPending();
        return result;
    }
    std::vector<std::string> feedbackLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : log_.lines()) {
            // Only the part from the tag onward is kept, dropping whatever the log puts before it.
            if (line.find("[feedback] ") != std::string::npos) lines.push_back(line.substr(line.find("[feedback] ")));
        }
        return lines;
    }

    std::shared_ptr<ScriptedHTTPLoader> http_ = std::make_shared<ScriptedHTTPLoader>();
    ManualMainExecutor main_;
    DiagnosticsLog log_{200, 30};
};

TEST_F(KeloFeedbackSenderTest, PostsJSONWithTheLimitsOfTheForm) {
    // 201 is within 2xx, so it maps to sent.
    http_->reply(201);
    auto sender = make();
    EXPECT_EQ(sendAndWait(*sender, R"({"message":"oi"})"), KeloFeedbackOutcome::sent());
    ASSERT_EQ(http_->requestCount(), 1u);
    const HTTPRequest request = http_->requests()[0];
    EXPECT_EQ(request.url, "https://fb.exemplo.com/api/feedback");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers, (HTTPHeaders{{"Content-Type", "application/json"}, {"Accept", "application/json"}}));
    EXPECT_EQ(std::string(request.body.begin(), request.body.end()), R"({"message":"oi"})");
    EXPECT_EQ(request.totalTimeoutSeconds, 20);
    EXPECT_EQ(request.redirects.maxHops, 0);
    ASSERT_TRUE(request.maxBodyBytes);
    // Only an upper bound is checked; the default keeps 4096 bytes.
    EXPECT_LE(*request.maxBodyBytes, 8192u);
}

TEST_F(KeloFeedbackSenderTest, EachSendLogsOneLineAndTheOutcome) {
    http_->reply(200);
    http_->reply(500);
    http_->fail(URLErrorCode::timedOut);
    // A redirect is not followed with zero hops allowed, so the 302 itself becomes
    // serverError(302).
    http_->enqueue(ScriptedHTTPLoader::response(302, "", {{"Location", "https://elsewhere.example/"}}));
    auto sender = make();
    EXPECT_EQ(sendAndWait(*sender), KeloFeedbackOutcome::sent());
    EXPECT_EQ(sendAndWait(*sender), KeloFeedbackOutcome::serverError(500));
    // The timeout outcome carries the transport's localised sentence for timedOut.
    EXPECT_EQ(sendAndWait(*sender), KeloFeedbackOutcome::network("O tempo limite da solicitação esgotou."));
    EXPECT_EQ(sendAndWait(*sender), KeloFeedbackOutcome::serverError(302));
    EXPECT_EQ(feedbackLines(), (std::vector<std::string>{"[feedback] envio: ok", "[feedback] envio: falhou",
                                                         "[feedback] envio: falhou", "[feedback] envio: falhou"}));
}

TEST_F(KeloFeedbackSenderTest, NetworkOutcomesCarryTheTransportsSentence) {
    using C = URLErrorCode;
    for (const C code : {C::cannotConnectToHost, C::secureConnectionFailed, C::serverCertificateUntrusted,
                         C::cannotFindHost, C::networkConnectionLost}) {
        const KeloFeedbackOutcome outcome = KeloFeedbackSender::outcome(Unexpected{URLError{code}});
        EXPECT_EQ(outcome.kind, KeloFeedbackOutcome::Kind::network);
        EXPECT_FALSE(outcome.description.empty());
        EXPECT_EQ(outcome.text().rfind("Sem conexão com o servidor: ", 0), 0u);
    }
    // A code with no sentence of its own falls back to a generic one that carries the number.
    EXPECT_EQ(localizedDescription(URLError{static_cast<URLErrorCode>(-3000)}), "Erro de rede (-3000).");
}

TEST_F(KeloFeedbackSenderTest, TheCallerMayBeGoneWhenTheAnswerComes) {
    http_->reply(201);
    auto sender = make();
    // The form left: no one takes the outcome, yet the send is logged.
    sender->send(Bytes{'{', '}'}, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (main_.pendingCount() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    main_.runPending();
    EXPECT_EQ(feedbackLines(), std::vector<std::string>{"[feedback] envio: ok"});
}

TEST_F(KeloFeedbackSenderTest, QuittingStopsTheLoadAndReportsNothing) {
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    // The handler blocks until the stop token fires, standing in for a load that hangs, and then
    // answers cancelled.
    http_->setHandler([&](const HTTPRequest&, std::stop_token stop) -> ScriptedHTTPLoader::Reply {
        started = true;
        while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawStop = true;
        return Unexpected{URLError{URLErrorCode::cancelled}};
    });
    auto sender = make();
    bool called = false;
    sender->send(Bytes{'{', '}'}, [&](KeloFeedbackOutcome) { called = true; });
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The destructor requests the stop; the handler returns, the job sees the stop and posts
    // nothing, so runPending finds no task.
    sender.reset();
    main_.runPending();
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(called);
    EXPECT_TRUE(feedbackLines().empty());
}

TEST_F(KeloFeedbackSenderTest, OnlyAUsableBuildAddressMakesASender) {
    EXPECT_EQ(KeloFeedbackSender::make("", http_, main_, log_), nullptr);
    EXPECT_EQ(KeloFeedbackSender::make("  ", http_, main_, log_), nullptr);
    // Blank addresses make no sender and log no error.
    EXPECT_TRUE(log_.errors().empty());
    // A non-https scheme, a missing host and a missing scheme each fail in endpoint and log one
    // error, three in all.
    for (const std::string_view bad : {"http://fb.exemplo.com/api", "https://", "fb.exemplo.com"}) {
        EXPECT_EQ(KeloFeedbackSender::make(bad, http_, main_, log_), nullptr) << bad;
    }
    EXPECT_EQ(log_.errors().size(), 3u);
    // The spaces around it are trimmed and the upper-case scheme is accepted; the timeout of 2 is
    // carried into the request.
    const auto sender = KeloFeedbackSender::make(" HTTPS://fb.exemplo.com/api/feedback ", http_, main_, log_, 2);
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->endpoint().string(), "https://fb.exemplo.com/api/feedback");
    EXPECT_EQ(sender->request({}).totalTimeoutSeconds, 2);
    // Neither make nor request starts a load.
    EXPECT_EQ(http_->requestCount(), 0u);
}

}  // namespace
}  // namespace kelo
