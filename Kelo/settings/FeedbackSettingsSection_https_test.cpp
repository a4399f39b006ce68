/*
 * Drives the real feedback form end to end. The sender uses the libcurl loader and the Qt main
 * executor and posts to a loopback TLS server that answers under feedbackHost.
 * FeedbackOverHTTPSTest builds a fresh page for each form() call and sends through its buttons. It
 * then checks the status text and color, what stays in the fields, the exact request the server
 * recorded and the "[feedback]" log lines. Cases cover success, HTTP refusals, a redirect, an
 * oversized reply, transport failures and the time limit.
 */
#include "core/settings/KeloFeedbackSender.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/platform/CurlHTTPLoader.hpp"
#include "Kelo/settings/FeedbackSettingsSection.hpp"
#include "Kelo/settings/testing/FeedbackFormFixture.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/testing/LoopbackHTTPServer.hpp"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace kelo {
namespace {

using testing::LoopbackHTTPServer;
using Reply = LoopbackHTTPServer::Reply;
using Phase = FeedbackSettingsSection::Phase;

// The URL names this host on port 443. The loader options route the connection to the loopback
// server, which presents a certificate for this name.
constexpr const char* feedbackHost = "feedback.kelo.test";

// The form as the program builds it, posting through libcurl to a TLS server
// on 127.0.0.1 that answers under the feedback host's name.
class FeedbackOverHTTPSTest : public FeedbackFormFixture {
protected:
    void SetUp() override {
        // The whole suite is skipped, with the server's failure text, when the loopback server
        // could not start listening.
        if (!server_.isListening()) GTEST_SKIP() << server_.failure();
    }

    FeedbackSettingsSection& form(double timeoutSeconds = 20, CurlHTTPLoader::TestOptions options = {}) {
        // Default options are replaced by the server's routing and CA file. Options that set
        // connectTo differ from the default and are used as given.
        if (options == CurlHTTPLoader::TestOptions{}) options = server_.loaderOptions();
        FeedbackPageServices services = versions();
        // timeoutSeconds becomes the sender's limit for the whole request; the stall test passes
        // 1.
        services.sender = KeloFeedbackSender::make(std::string("https://") + feedbackHost + "/api/feedback",
                                                   std::make_shared<CurlHTTPLoader>(options), QtMainExecutor::shared(),
                                                   log_, timeoutSeconds);
        show(FeedbackSettingsSection::makePage(context(), std::move(services)));
        return section();
    }
    // Types a message (and an address), sends with the button and waits for the outcome.
    FeedbackSettingsSection& sendForm(FeedbackSettingsSection& f, const QString& message, const QString& email = {}) {
        f.editor()->setPlainText(message);
        if (!email.isEmpty()) {
            // The reply button is clicked only when the field is closed, since refresh hides that
            // button while the field is open.
            if (!f.wantsReply()) QTest::mouseClick(f.replyButton(), Qt::LeftButton);
            f.emailField()->setText(email);
        }
        EXPECT_TRUE(f.sendButton()->isEnabled());
        QTest::mouseClick(f.sendButton(), Qt::LeftButton);
        // The wait allows up to 30000 ms for the outcome.
        EXPECT_TRUE(waitForPhase(f, Phase::done, 30000));
        return f;
    }

    LoopbackHTTPServer server_{LoopbackHTTPServer::Scheme::https, {feedbackHost}};
};

TEST_F(FeedbackOverHTTPSTest, ASuccessIsGreenAndEmptiesTheForm) {
    // The server answers from a queue, one reply per request, in the order they were enqueued.
    server_.enqueue(Reply::json(201, R"({"ok":true})"));
    FeedbackSettingsSection& f = form();
    // The leading spaces and the trailing newline are gone in the body. The expected JSON also
    // pins the key order and the client and version fields.
    sendForm(f, "  O contador de letras é ótimo.\n", "ana@exemplo.com");
    EXPECT_EQ(f.statusLabel()->text(), "Valeu! Feedback enviado.");
    EXPECT_EQ(textColor(f.statusLabel()), FeedbackSettingsSection::successColor());
    EXPECT_TRUE(f.editor()->toPlainText().isEmpty());
    EXPECT_TRUE(f.emailField()->text().isEmpty());
    EXPECT_FALSE(f.wantsReply());
    EXPECT_FALSE(f.emailField()->isVisible());
    EXPECT_EQ(f.counterLabel()->text(), "0/4000");
    save("feedback-sent");

    ASSERT_EQ(server_.requestCount(), 1u);
    const LoopbackHTTPServer::Request request = server_.requests()[0];
    EXPECT_TRUE(request.secure);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/feedback");
    EXPECT_EQ(request.header("Host"), feedbackHost);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(std::string(request.body.begin(), request.body.end()),
              R"({"appBuild":"34","appVersion":"1.2","client":"kelo-mac","email":"ana@exemplo.com",)"
              R"("macOSVersion":"6.1.0","message":"O contador de letras é ótimo."})");
    EXPECT_EQ(feedbackLines(), std::vector<std::string>{"[feedback] envio: ok"});
}

TEST_F(FeedbackOverHTTPSTest, ABlankAddressSendsNoEmailKey) {
    // An all-blank address yields a body with no email key at all. The reply field is opened
    // first, and sendForm then skips its own click.
    server_.enqueue(Reply::text(200));
    FeedbackSettingsSection& f = form();
    QTest::mouseClick(f.replyButton(), Qt::LeftButton);
    sendForm(f, "Sem resposta, obrigado.", "   ");
    ASSERT_EQ(server_.requestCount(), 1u);
    const auto body = server_.requests()[0].body;
    const nlohmann::json sent = nlohmann::json::parse(body.begin(), body.end());
    EXPECT_FALSE(sent.contains("email"));
    EXPECT_EQ(std::string(body.begin(), body.end()),
              R"({"appBuild":"34","appVersion":"1.2","client":"kelo-mac","macOSVersion":"6.1.0",)"
              R"("message":"Sem resposta, obrigado."})");
}

TEST_F(FeedbackOverHTTPSTest, EachRefusalHasItsSentenceAndKeepsTheText) {
    struct Case {
        int status;
        QString text;
    };
    // 400, 415 and 422 share one sentence, and 500 prints its code. Every refusal is shown in the
    // failure color.
    const std::vector<Case> cases = {
        {429, "Muitos envios seguidos. Tente de novo daqui a pouco."},
        {413, "Mensagem grande demais para o servidor."},
        {400, "O servidor recusou a mensagem. Confira o texto e o e-mail."},
        {415, "O servidor recusou a mensagem. Confira o texto e o e-mail."},
        {422, "O servidor recusou a mensagem. Confira o texto e o e-mail."},
        {500, "Erro no servidor (500). Tente mais tarde."},
    };
    // One form serves every case. After each failure the text and address remain, so the next
    // round types the same text and finds the reply field already open.
    FeedbackSettingsSection& f = form();
    for (const Case& c : cases) {
        server_.enqueue(Reply::json(c.status, R"({"error":"x"})"));
        sendForm(f, "Mensagem que o servidor não quer.", "ana@exemplo.com");
        EXPECT_EQ(f.statusLabel()->text(), c.text) << c.status;
        EXPECT_EQ(textColor(f.statusLabel()), FeedbackSettingsSection::failureColor());
        EXPECT_EQ(f.editor()->toPlainText(), "Mensagem que o servidor não quer.");
        EXPECT_EQ(f.emailField()->text(), "ana@exemplo.com");
    }
    save("feedback-error");
    EXPECT_EQ(server_.requestCount(), cases.size());
    EXPECT_EQ(feedbackLines(), std::vector<std::string>(cases.size(), "[feedback] envio: falhou"));
}

TEST_F(FeedbackOverHTTPSTest, ARedirectIsNotFollowed) {
    // A second reply is queued, yet only one request arrives. The 302 is not followed and is
    // reported with the server-error sentence and its code.
    server_.enqueue(Reply::redirect(302, server_.url("/elsewhere")));
    server_.enqueue(Reply::text(200));
    FeedbackSettingsSection& f = form();
    sendForm(f, "Para onde vai?");
    EXPECT_EQ(f.statusLabel()->text(), "Erro no servidor (302). Tente mais tarde.");
    EXPECT_EQ(server_.requestCount(), 1u);
}

TEST_F(FeedbackOverHTTPSTest, AHugeReplyIsNotRead) {
    for (const Reply::Framing framing : {Reply::Framing::contentLength, Reply::Framing::chunked}) {
        // 8 << 20 is 8 MiB of body, sent once with Content-Length and once chunked. The 201 status
        // still gives a success, so the size does not turn into a failure.
        Reply reply = Reply::sized(8 << 20, framing);
        reply.status = 201;
        server_.enqueue(reply);
        FeedbackSettingsSection& f = form();
        sendForm(f, "Resposta enorme.");
        EXPECT_EQ(f.statusLabel()->text(), "Valeu! Feedback enviado.");
    }
}

TEST_F(FeedbackOverHTTPSTest, TransportFailuresSayNoConnection) {
    // A certificate no one trusts: the loader knows the route but not the authority.
    CurlHTTPLoader::TestOptions untrusted = server_.loaderOptions();
    // The untrusted case keeps the route to the TLS server but drops the CA file, so the
    // certificate cannot be verified.
    untrusted.caFile.clear();
    // No TLS at all on the other end.
    LoopbackHTTPServer plain;
    CurlHTTPLoader::TestOptions noTLS;
    noTLS.connectTo.push_back({feedbackHost, 443, "127.0.0.1", plain.port()});
    // No server: a port that was just closed.
    std::uint16_t closedPort = 0;
    {
        // The server closes when this scope ends, so its port refuses the connection.
        LoopbackHTTPServer gone;
        closedPort = gone.port();
    }
    CurlHTTPLoader::TestOptions noServer;
    noServer.connectTo.push_back({feedbackHost, 443, "127.0.0.1", closedPort});

    const std::vector<std::pair<CurlHTTPLoader::TestOptions, QString>> cases = {
        {untrusted, "Sem conexão com o servidor: O certificado deste servidor não é confiável."},
        {noTLS, "Sem conexão com o servidor: Não foi possível fazer uma conexão segura com o servidor."},
        {noServer, "Sem conexão com o servidor: Não foi possível conectar ao servidor."},
    };
    for (const auto& [options, text] : cases) {
        FeedbackSettingsSection& f = form(20, options);
        sendForm(f, "Alguém aí?");
        EXPECT_EQ(f.statusLabel()->text(), text);
        EXPECT_EQ(f.editor()->toPlainText(), "Alguém aí?");
    }
    // No case records a request on either server, and each writes one "falhou" log line.
    EXPECT_EQ(server_.requestCount(), 0u);
    EXPECT_EQ(plain.requestCount(), 0u);
    EXPECT_EQ(feedbackLines(), std::vector<std::string>(cases.size(), "[feedback] envio: falhou"));
}

TEST_F(FeedbackOverHTTPSTest, AStalledServerEndsWithTheTimeLimit) {
    Reply stall = Reply::text(201);
    // The reply waits 60 s before its headers, far past the 1-second limit given to form().
    stall.delayBeforeHeaders = 60;
    server_.enqueue(stall);
    FeedbackSettingsSection& f = form(1);
    sendForm(f, "Servidor lento.");
    EXPECT_EQ(f.statusLabel()->text(), "Sem conexão com o servidor: O tempo limite da solicitação esgotou.");
    save("feedback-timeout");
}

// Run by hand (--gtest_also_run_disabled_tests) to see the real limit end a stalled send.
TEST_F(FeedbackOverHTTPSTest, DISABLED_TheRealTimeLimitAgainstAStalledServer) {
    // Uses the default 20 s limit and prints the elapsed time to two decimals. The outcome must be
    // of the network kind.
    Reply stall = Reply::text(201);
    stall.delayBeforeHeaders = 60;
    server_.enqueue(stall);
    FeedbackSettingsSection& f = form();
    const auto start = std::chrono::steady_clock::now();
    sendForm(f, "Servidor parado.");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(f.outcome()->kind, KeloFeedbackOutcome::Kind::network);
    std::fprintf(stderr, "stalled send ended after %s s: %s\n", text::formatFixed(seconds, 2).c_str(),
                 f.statusLabel()->text().toStdString().c_str());
}

}  // namespace
}  // namespace kelo
