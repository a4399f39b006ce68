/*
 * Tests the feedback settings form by driving its widgets with QTest and checking the character
 * counter, the Enviar button, the status line, its colours and the form's phase. Each test builds
 * a page through form(), which wires a KeloFeedbackSender to a ScriptedHTTPLoader when an address
 * is wanted. Replies come either queued with reply() or from a handler that spins on an atomic
 * flag. The handler lets a test see the sending phase and release the request later. Results
 * arrive asynchronously, so tests wait with waitForPhase, processEvents or processEventsUntil
 * rather than checking at once.
 */
#include "Kelo/settings/FeedbackSettingsSection.hpp"

#include "core/settings/KeloFeedbackSender.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/settings/testing/FeedbackFormFixture.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <thread>

namespace kelo {
namespace {

using Phase = FeedbackSettingsSection::Phase;

class FeedbackSectionTest : public FeedbackFormFixture {
protected:
    // Builds and shows a fresh page and returns its section. A sender is made only when
    // withAddress is true; otherwise sender_ keeps what it held, which is empty unless an earlier
    // call set it, so services.sender is empty and the form has no network route. contact is
    // handed to the page as the place to write to when nothing can be sent.
    FeedbackSettingsSection& form(bool withAddress = true, std::string contact = {}) {
        FeedbackPageServices services = versions();
        if (withAddress) {
            sender_ =
                KeloFeedbackSender::make("https://fb.exemplo.com/api/feedback", http_, QtMainExecutor::shared(), log_);
        }
        services.sender = sender_;
        services.contact = std::move(contact);
        show(FeedbackSettingsSection::makePage(context(), std::move(services)));
        return section();
    }

    // One loader serves every sender of a test, so requestCount covers all the forms a test
    // builds.
    std::shared_ptr<ScriptedHTTPLoader> http_ = std::make_shared<ScriptedHTTPLoader>();
    // Kept as a member so a second page can be given the same sender while the first one's request
    // is still in flight.
    std::shared_ptr<KeloFeedbackSender> sender_;
};

TEST_F(FeedbackSectionTest, AFreshFormCountsNothingAndCannotSend) {
    FeedbackSettingsSection& f = form();
    // The counter starts at zero against a limit of 4000.
    EXPECT_EQ(f.counterLabel()->text(), "0/4000");
    EXPECT_FALSE(f.sendButton()->isEnabled());
    EXPECT_TRUE(f.statusLabel()->text().isEmpty());
    EXPECT_TRUE(f.replyButton()->isVisible());
    EXPECT_FALSE(f.emailField()->isVisible());
    EXPECT_EQ(f.attachmentsLabel()->text(),
              "Vai junto: Kelo 1.2 (34) e Linux 6.1.0. Nada mais é coletado; só sai quando você aperta Enviar.");
    // The search reaches the card through its anchor.
    EXPECT_NE(KeloSettingsAnchor::find(page(), KeloSettingsOptionID::feedback), nullptr);
    save("feedback-idle");

    // Blanks and line breaks alone are still an empty message, with no sentence.
    QTest::keyClicks(f.editor(), "   ");
    // Return adds a line break; the counter stays at 0, so surrounding whitespace is dropped
    // before counting.
    QTest::keyClick(f.editor(), Qt::Key_Return);
    EXPECT_EQ(f.counterLabel()->text(), "0/4000");
    EXPECT_FALSE(f.sendButton()->isEnabled());
    EXPECT_TRUE(f.statusLabel()->text().isEmpty());
}

TEST_F(FeedbackSectionTest, TooLongTurnsTheCounterRedAndSaysWhy) {
    FeedbackSettingsSection& f = form();
    struct Case {
        QString text;
        QString counter;
        bool sendable;
    };
    // Three people joined by zero-width joiners; the cases below expect it to count as one
    // character.
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // Worked counts: the second case trims the blanks and line breaks around 4000 letters to 4000;
    // e plus a combining accent counts as two, so 4001 repeats give 4001 over 4000; a, then 3999
    // CRLF pairs, then b gives 1 + 3999 + 1 = 4001, so each CRLF counts once.
    const std::vector<Case> cases = {
        {QString(4000, 'x'), "4000/4000", true},
        {"  \n" + QString(4000, 'x') + "\r\n", "4000/4000", true},
        {family.repeated(4000), "4000/4000", true},
        {QString::fromUtf8("e\u0301").repeated(4001), "4001/4000", false},
        {"a" + QString("\r\n").repeated(3999) + "b", "4001/4000", false},
        {QString(4001, 'x'), "4001/4000", false},
    };
    for (const Case& c : cases) {
        f.editor()->setPlainText(c.text);
        EXPECT_EQ(f.counterLabel()->text(), c.counter);
        EXPECT_EQ(f.sendButton()->isEnabled(), c.sendable) << c.counter.toStdString();
        if (c.sendable) {
            EXPECT_TRUE(f.statusLabel()->text().isEmpty());
        } else {
            // The over-limit sentence repeats the counter's own figures.
            EXPECT_EQ(f.statusLabel()->text(), "Mensagem longa demais (4001/4000).");
            // The sentence is orange while the counter takes the failure colour.
            EXPECT_EQ(textColor(f.statusLabel()), KeloColor::orange());
            EXPECT_EQ(textColor(f.counterLabel()), FeedbackSettingsSection::failureColor());
        }
    }
    save("feedback-too-long");
}

TEST_F(FeedbackSectionTest, TheEmailFieldOpensAndAnInvalidAddressBlocksUntilCleared) {
    FeedbackSettingsSection& f = form();
    QTest::keyClicks(f.editor(), "O Kelo travou ao abrir.");
    EXPECT_TRUE(f.sendButton()->isEnabled());
    QTest::mouseClick(f.replyButton(), Qt::LeftButton);
    // Opening the reply field swaps the button for the email field.
    ASSERT_TRUE(f.wantsReply());
    EXPECT_TRUE(f.emailField()->isVisible());
    EXPECT_FALSE(f.replyButton()->isVisible());
    EXPECT_EQ(f.emailField()->placeholderText(), "seu e-mail (se quiser retorno)");

    struct Case {
        const char* email;
        bool valid;
    };
    // Each address is set on its own, with the message kept sendable; a rejected address disables
    // Enviar and shows the sentence, and an accepted one leaves the status empty.
    for (const Case c : {Case{"ana@exemplo", false}, Case{"ana maria@exemplo.com", false}, Case{"@exemplo.com", false},
                         Case{"ana@@exemplo.com", false}, Case{"ana@.com", false}, Case{"ana@exemplo.c", false},
                         Case{"ana@exemplo..com", true}, Case{"ana@exemplo.com", true}}) {
        f.emailField()->setText(c.email);
        EXPECT_EQ(f.sendButton()->isEnabled(), c.valid) << c.email;
        EXPECT_EQ(f.statusLabel()->text().isEmpty(), c.valid) << c.email;
        if (!c.valid) { EXPECT_EQ(f.statusLabel()->text(), "Esse e-mail não parece válido (ou deixe em branco)."); }
    }
    // Puts an invalid address back only for the snapshot.
    f.emailField()->setText("ana@exemplo");
    save("feedback-email-invalid");
    // An empty field makes the address optional again, so sending is allowed.
    f.emailField()->clear();
    EXPECT_TRUE(f.sendButton()->isEnabled());
    EXPECT_TRUE(f.statusLabel()->text().isEmpty());
    // The field stays open: only a successful send closes it.
    EXPECT_TRUE(f.emailField()->isVisible());
}

TEST_F(FeedbackSectionTest, CtrlReturnSendsOnlyWhenEnviarIsEnabled) {
    FeedbackSettingsSection& f = form();
    f.editor()->setFocus();
    QTest::keyClick(f.editor(), Qt::Key_Return, Qt::ControlModifier);
    // Leaves time for any queued send to reach the loader; none does, because the message is
    // empty.
    processEvents(50);
    EXPECT_EQ(http_->requestCount(), 0u);

    // The reply is queued before the chord so the send can finish with 201.
    http_->reply(201);
    QTest::keyClicks(f.editor(), "Ideia: um modo escuro.");
    QTest::keyClick(f.editor(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(waitForPhase(f, Phase::done));
    EXPECT_EQ(http_->requestCount(), 1u);
    // The chord sent; it did not become a line break of the message.
    EXPECT_EQ(bodyOf(http_->requests()[0]).find("\\n"), std::string::npos);
}

TEST_F(FeedbackSectionTest, WhileSendingTheFormIsLockedAndAFailureKeepsEverything) {
    FeedbackSettingsSection& f = form();
    std::atomic<bool> release{false};
    // Blocks the request until the test sets release or the request is stopped, then answers 500.
    http_->setHandler([&](const HTTPRequest&, std::stop_token stop) -> ScriptedHTTPLoader::Reply {
        while (!release && !stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return ScriptedHTTPLoader::response(500);
    });
    QTest::keyClicks(f.editor(), "Tela piscando.");
    QTest::mouseClick(f.replyButton(), Qt::LeftButton);
    QTest::keyClicks(f.emailField(), "ana@exemplo.com");
    QTest::mouseClick(f.sendButton(), Qt::LeftButton);
    // The phase changes synchronously on the click, before the request gets any answer.
    EXPECT_EQ(f.phase(), Phase::sending);
    EXPECT_FALSE(f.sendButton()->isEnabled());
    EXPECT_FALSE(f.editor()->isEnabled());
    EXPECT_FALSE(f.emailField()->isEnabled());
    EXPECT_TRUE(f.progress()->isVisible());
    EXPECT_EQ(f.statusLabel()->text(), "Enviando…");
    // A second press while sending sends nothing more.
    f.send();
    save("feedback-sending");
    release = true;
    ASSERT_TRUE(waitForPhase(f, Phase::done));
    // Still one request, so the second send() while sending was ignored.
    EXPECT_EQ(http_->requestCount(), 1u);
    EXPECT_EQ(f.statusLabel()->text(), "Erro no servidor (500). Tente mais tarde.");
    EXPECT_EQ(textColor(f.statusLabel()), FeedbackSettingsSection::failureColor());
    // After a failure the typed message, the address and the open field all survive, and the form
    // can send again.
    EXPECT_EQ(f.editor()->toPlainText(), "Tela piscando.");
    EXPECT_EQ(f.emailField()->text(), "ana@exemplo.com");
    EXPECT_TRUE(f.emailField()->isVisible());
    EXPECT_TRUE(f.sendButton()->isEnabled());
    EXPECT_FALSE(f.progress()->isVisible());
}

TEST_F(FeedbackSectionTest, TheOutcomeStaysUntilTheNextSendEvenOverAnIssue) {
    FeedbackSettingsSection& f = form();
    http_->reply(201);
    QTest::keyClicks(f.editor(), "Valeu pelo app!");
    QTest::mouseClick(f.sendButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForPhase(f, Phase::done));
    EXPECT_EQ(f.statusLabel()->text(), "Valeu! Feedback enviado.");
    // An over-limit text after success updates the counter and the button, but the success line
    // and its colour remain.
    f.editor()->setPlainText(QString(4001, 'x'));
    EXPECT_EQ(f.counterLabel()->text(), "4001/4000");
    EXPECT_FALSE(f.sendButton()->isEnabled());
    EXPECT_EQ(f.statusLabel()->text(), "Valeu! Feedback enviado.");
    EXPECT_EQ(textColor(f.statusLabel()), FeedbackSettingsSection::successColor());
}

TEST_F(FeedbackSectionTest, ASendThatOutlivesTheTabIsLoggedAndTheNextFormIsFresh) {
    FeedbackSettingsSection& f = form();
    std::atomic<bool> release{false};
    // This handler ignores the stop token, so the request completes even after its page has been
    // replaced.
    http_->setHandler([&](const HTTPRequest&, std::stop_token) -> ScriptedHTTPLoader::Reply {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return ScriptedHTTPLoader::response(201);
    });
    QTest::keyClicks(f.editor(), "Mensagem que sai antes da aba.");
    QTest::mouseClick(f.sendButton(), Qt::LeftButton);
    ASSERT_EQ(f.phase(), Phase::sending);
    // Leaving the tab and coming back builds a new form.
    FeedbackPageServices services = versions();
    services.sender = sender_;
    // Showing a new page replaces the old one; the same sender is passed on.
    show(FeedbackSettingsSection::makePage(context(), std::move(services)));
    FeedbackSettingsSection& fresh = section();
    EXPECT_EQ(fresh.phase(), Phase::idle);
    EXPECT_TRUE(fresh.editor()->toPlainText().isEmpty());
    release = true;
    // Waits up to 10000 ms for the outcome, which reaches only the log, never the new form.
    ASSERT_TRUE(testing::processEventsUntil([&] { return feedbackLines().size() == 1; }, 10000));
    EXPECT_EQ(feedbackLines(), std::vector<std::string>{"[feedback] envio: ok"});
    EXPECT_EQ(fresh.phase(), Phase::idle);
    EXPECT_TRUE(fresh.statusLabel()->text().isEmpty());
}

TEST_F(FeedbackSectionTest, WithoutAnAddressTheFormSaysWhereToWriteAndSendsNothing) {
    struct Case {
        std::string contact;
        QString line;
    };
    const std::vector<Case> cases = {
        {"https://example.invalid/kelo/feedback",
         "Este Kelo não envia feedback pela rede; mande sua mensagem para https://example.invalid/kelo/feedback."},
        {"", "Este Kelo não envia feedback pela rede."},
    };
    for (const Case& c : cases) {
        // No address, so sender_ stays empty in both cases.
        FeedbackSettingsSection& f = form(false, c.contact);
        EXPECT_EQ(f.statusLabel()->text(), c.line);
        QTest::keyClicks(f.editor(), "Uma ideia para o Kelo.");
        // The 22 characters of the sentence are counted even though nothing can be sent.
        EXPECT_EQ(f.counterLabel()->text(), "22/4000");
        EXPECT_FALSE(f.sendButton()->isEnabled());
        // Neither the chord nor a direct send() starts anything, and the address line stays in
        // place.
        QTest::keyClick(f.editor(), Qt::Key_Return, Qt::ControlModifier);
        f.send();
        processEvents(50);
        EXPECT_EQ(f.phase(), Phase::idle);
        EXPECT_EQ(f.statusLabel()->text(), c.line);
        // It still checks what is typed.
        f.editor()->setPlainText(QString(4001, 'x'));
        EXPECT_EQ(f.statusLabel()->text(), "Mensagem longa demais (4001/4000).");
        // Restores a valid text so the over-limit sentence goes away before the snapshot.
        f.editor()->setPlainText("Uma ideia para o Kelo.");
        if (!c.contact.empty()) save("feedback-no-address");
    }
    // Across both cases no request went out and nothing was logged.
    EXPECT_EQ(http_->requestCount(), 0u);
    EXPECT_TRUE(feedbackLines().empty());
}

}  // namespace
}  // namespace kelo
