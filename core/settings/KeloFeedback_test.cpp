/*
 * Table-driven tests pin down the behavior of KeloFeedback. They cover checking a message and an
 * optional e-mail into ordered issues, counting characters as a reader sees them, building and
 * encoding the payload, accepting an endpoint, mapping HTTP statuses to outcomes, and reading a
 * kernel version from a system description. Each case prints its input when it fails.
 */
#include "core/settings/KeloFeedback.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kelo {
namespace {

using Issue = KeloFeedbackIssue;

// Concatenates count copies of piece and gives an empty string for zero. The tests use it to reach
// the 4000-character limit and to go one past it.
std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += piece;
    return text;
}

// The message is trimmed of Unicode whitespace before the checks, and a blank e-mail counts as
// absent. A message issue comes before an e-mail issue. Length counts grapheme clusters, so 'a',
// then 3999 CR LF pairs, then 'b' make 4001.
TEST(KeloFeedbackTest, IssuesComeInOrderAndAtMostOneEach) {
    struct Case {
        std::string message;
        std::string email;
        std::vector<Issue> expected;
    };
    const std::vector<Case> cases = {
        {"Oi", "", {}},
        {" \n\t\u00A0\u2028 ", "", {Issue::emptyMessage()}},
        {"", "nada@", {Issue::emptyMessage(), Issue::invalidEmail()}},
        {"Oi", "   ", {}},
        {"Oi", "a@b.co", {}},
        {"Oi", "a@b", {Issue::invalidEmail()}},
        {repeated("x", 4000), "", {}},
        {"  \n" + repeated("x", 4000) + "\r\n ", "", {}},
        {repeated("x", 4001), "", {Issue::messageTooLong(4001)}},
        {repeated("x", 4001), "a b@c.de", {Issue::messageTooLong(4001), Issue::invalidEmail()}},
        // One character each: an emoji family, a letter with a combining accent, CR LF.
        {repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467", 4000), "", {}},
        {repeated("e\u0301", 4001), "", {Issue::messageTooLong(4001)}},
        {"a" + repeated("\r\n", 3999) + "b", "", {Issue::messageTooLong(4001)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeloFeedback::issues(c.message, c.email), c.expected) << c.message.substr(0, 20) << " / " << c.email;
    }
}

TEST(KeloFeedbackTest, IssueTexts) {
    EXPECT_EQ(Issue::emptyMessage().text(), "Escreva uma mensagem.");
    EXPECT_EQ(Issue::messageTooLong(4001).text(), "Mensagem longa demais (4001/4000).");
    EXPECT_EQ(Issue::messageTooLong(123456).text(), "Mensagem longa demais (123456/4000).");
    EXPECT_EQ(Issue::invalidEmail().text(), "Esse e-mail não parece válido (ou deixe em branco).");
}

// Going by these cases, a plausible address is trimmed and has exactly one '@' with text before
// it. It has no inner whitespace, and its domain holds a dot followed by at least two characters.
// Doubled dots and non-ASCII letters pass. The limit is 254 characters, so local254 passes and one
// more 'a' fails.
TEST(KeloFeedbackTest, EmailShapes) {
    const std::string local254 = repeated("a", 248) + "@b.com";  // 254 characters
    struct Case {
        std::string email;
        bool plausible;
    };
    const std::vector<Case> cases = {
        {"ana@exemplo.com", true},
        {"  ana@exemplo.com.br\n", true},
        {"ana@exemplo..com", true},
        {"a@b.co", true},
        {"joão@exemplo.com", true},
        {"ana maria@exemplo.com", false},
        {"ana@exem\u00A0plo.com", false},
        {"ana@@exemplo.com", false},
        {"ana@ex@emplo.com", false},
        {"@exemplo.com", false},
        {"ana@exemplo", false},
        {"ana@.com", false},
        {"ana@exemplo.c", false},
        {"ana@exemplo.", false},
        {"", false},
        {"   ", false},
        {local254, true},
        {"a" + local254, false},
        // A dot carrying a combining mark is not a dot.
        {"ana@exemplo.\u0301com", false},
    };
    for (const Case& c : cases) EXPECT_EQ(KeloFeedback::isPlausibleEmail(c.email), c.plausible) << c.email;
}

// The count is of the text exactly as given, so '  oi ' is 5 until it is trimmed to 2. A flag, an
// e with a combining accent, and CR LF count as three. Counts over the limit still print, as in
// 4001/4000.
TEST(KeloFeedbackTest, CounterCountsWhatItIsGiven) {
    EXPECT_EQ(KeloFeedback::counterText(""), "0/4000");
    EXPECT_EQ(KeloFeedback::counterText("  oi "), "5/4000");
    EXPECT_EQ(KeloFeedback::counterText(KeloFeedback::trimmed("  oi \n")), "2/4000");
    EXPECT_EQ(KeloFeedback::counterText("\U0001F1E7\U0001F1F7e\u0301\r\n"), "3/4000");
    EXPECT_EQ(KeloFeedback::counterText(repeated("x", 4001)), "4001/4000");
}

TEST(KeloFeedbackTest, TrimmingKeepsTheInside) {
    EXPECT_EQ(KeloFeedback::trimmed("\u3000 a \n b\u2029\t"), "a \n b");
}

// No payload is built while any issue exists. Otherwise the message and e-mail are trimmed, client
// is set to 'kelo-mac', and a whitespace-only e-mail becomes no e-mail.
TEST(KeloFeedbackTest, PayloadOnlyWithoutIssues) {
    EXPECT_EQ(KeloFeedback::payload(" ", "", "1.2", "34", "6.1.0"), std::nullopt);
    EXPECT_EQ(KeloFeedback::payload("oi", "x@", "1.2", "34", "6.1.0"), std::nullopt);
    const auto withEmail = KeloFeedback::payload(" Oi\n", " ana@exemplo.com ", "1.2", "34", "6.1.0");
    ASSERT_TRUE(withEmail);
    EXPECT_EQ(*withEmail, (KeloFeedbackPayload{"Oi", "ana@exemplo.com", "1.2", "34", "6.1.0", "kelo-mac"}));
    const auto blank = KeloFeedback::payload("Oi", " \t ", "1.2", "34", "6.1.0");
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->email, std::nullopt);
}

// The output is JSON without spaces, with keys in alphabetical order and quotes and newlines
// escaped. An absent e-mail is left out rather than written as null.
TEST(KeloFeedbackTest, EncodedBytesAreCompactAndSorted) {
    const auto text = [](const KeloFeedbackPayload& p) {
        const auto bytes = KeloFeedback::encode(p);
        EXPECT_TRUE(bytes);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    };
    EXPECT_EQ(text({"Olá \"mundo\"\nlinha 2", "ana@exemplo.com", "1.2", "34", "6.1.0", "kelo-mac"}),
              R"({"appBuild":"34","appVersion":"1.2","client":"kelo-mac","email":"ana@exemplo.com",)"
              R"("macOSVersion":"6.1.0","message":"Olá \"mundo\"\nlinha 2"})");
    EXPECT_EQ(text({"Oi", std::nullopt, "?", "?", "6.1.0", "kelo-mac"}),
              R"({"appBuild":"?","appVersion":"?","client":"kelo-mac","macOSVersion":"6.1.0","message":"Oi"})");
    // Bytes that are not UTF-8 fail to encode instead of going out mangled.
    EXPECT_FALSE(KeloFeedback::encode({"\xff", std::nullopt, "1", "1", "1", "kelo-mac"}));
}

// Only https is accepted, in any letter case, and it is written back in lower case. The host must
// be non-empty and free of spaces. Whitespace around the value is trimmed and a port is kept.
TEST(KeloFeedbackTest, EndpointOnlyHttpsWithAHost) {
    struct Case {
        std::optional<std::string> value;
        std::optional<std::string> endpoint;
    };
    const std::vector<Case> cases = {
        {"https://fb.exemplo.com/api/feedback", "https://fb.exemplo.com/api/feedback"},
        {"  https://fb.exemplo.com/api/feedback\n", "https://fb.exemplo.com/api/feedback"},
        {"HTTPS://fb.exemplo.com/x", "https://fb.exemplo.com/x"},
        {"https://fb.exemplo.com:8443", "https://fb.exemplo.com:8443"},
        {"http://fb.exemplo.com/api/feedback", std::nullopt},
        {"https://", std::nullopt},
        {"https:///api/feedback", std::nullopt},
        {"fb.exemplo.com/api/feedback", std::nullopt},
        {"ftp://fb.exemplo.com/", std::nullopt},
        {"https://fb exemplo.com/", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // Wraps the case's string as a view, or passes nullopt, to match the optional string_view
        // parameter of endpoint.
        const std::optional<URL> url =
            KeloFeedback::endpoint(c.value ? std::optional<std::string_view>(*c.value) : std::nullopt);
        EXPECT_EQ(url ? std::optional(url->string()) : std::nullopt, c.endpoint) << c.value.value_or("(none)");
    }
}

// Codes 200 to 299 mean sent, 429 means rate-limited, 400, 415 and 422 mean rejected, and 413
// means too large. Every other code, including 0, 199 and redirects, is a server error whose text
// shows the code.
TEST(KeloFeedbackTest, OutcomeFromStatus) {
    using O = KeloFeedbackOutcome;
    struct Case {
        int status;
        O outcome;
        std::string text;
    };
    const std::vector<Case> cases = {
        {200, O::sent(), "Valeu! Feedback enviado."},
        {201, O::sent(), "Valeu! Feedback enviado."},
        {299, O::sent(), "Valeu! Feedback enviado."},
        {300, O::serverError(300), "Erro no servidor (300). Tente mais tarde."},
        {302, O::serverError(302), "Erro no servidor (302). Tente mais tarde."},
        {404, O::serverError(404), "Erro no servidor (404). Tente mais tarde."},
        {0, O::serverError(0), "Erro no servidor (0). Tente mais tarde."},
        {199, O::serverError(199), "Erro no servidor (199). Tente mais tarde."},
        {429, O::rateLimited(), "Muitos envios seguidos. Tente de novo daqui a pouco."},
        {400, O::rejected(), "O servidor recusou a mensagem. Confira o texto e o e-mail."},
        {415, O::rejected(), "O servidor recusou a mensagem. Confira o texto e o e-mail."},
        {422, O::rejected(), "O servidor recusou a mensagem. Confira o texto e o e-mail."},
        {413, O::tooLarge(), "Mensagem grande demais para o servidor."},
        {500, O::serverError(500), "Erro no servidor (500). Tente mais tarde."},
    };
    for (const Case& c : cases) {
        const O outcome = O::from(c.status);
        EXPECT_EQ(outcome, c.outcome) << c.status;
        EXPECT_EQ(outcome.text(), c.text) << c.status;
        EXPECT_EQ(outcome.isSuccess(), c.status >= 200 && c.status <= 299) << c.status;
    }
    // The network detail is appended after a fixed prefix, so an empty detail leaves the prefix on
    // its own.
    EXPECT_EQ(O::network("").text(), "Sem conexão com o servidor: ");
    EXPECT_FALSE(O::network("x").isSuccess());
}

TEST(KeloFeedbackTest, AttachmentsNameThisSystem) {
    EXPECT_EQ(KeloFeedback::attachmentsText("1.2", "34", "6.1.0"),
              "Vai junto: Kelo 1.2 (34) e Linux 6.1.0. Nada mais é coletado; só sai quando você aperta Enviar.");
}

// The version is the first dotted number after 'kernel ', or from the whole text when that marker
// is absent. It is padded to three parts with leading zeros dropped: '6.10' gives 6.10.0,
// '5.04.007' gives 5.4.7, and no number gives 0.0.0.
TEST(KeloFeedbackTest, SystemVersionIsTheKernelsThreeNumbers) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Debian GNU/Linux 12 (bookworm); kernel 6.1.0-18-amd64", "6.1.0"},
        {"Fedora Linux 40; kernel 6.8.9-300.fc40.x86_64", "6.8.9"},
        {"Arch Linux; kernel 6.10", "6.10.0"},
        {"x; kernel 5.04.007", "5.4.7"},
        {"Linux 12; kernel ", "0.0.0"},
        {"6.2.1", "6.2.1"},
        {"", "0.0.0"},
    };
    for (const auto& [text, version] : cases) EXPECT_EQ(KeloFeedback::systemVersion(text), version) << text;
}

}  // namespace
}  // namespace kelo
