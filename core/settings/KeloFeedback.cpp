/*
 * Implements the feedback form's rules: the texts for input problems and send outcomes, trimming
 * and counting by user-perceived characters, a shape check on the reply address, the ordered list
 * of issues, and building and encoding the request body. payload yields a body only when issues
 * finds none, and it trims message and email again, so the body holds exactly what was checked.
 * endpoint accepts only an https URL with a host. systemVersion takes a three-part kernel version
 * out of a free-form system description, filling missing parts with zero.
 */
#include "core/settings/KeloFeedback.hpp"

#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <nlohmann/json.hpp>

namespace kelo {

namespace {

constexpr auto feedbackWhitespace = text::WhitespaceSet::unicodeWhiteSpace;

bool hasWhitespace(std::string_view text) {
    bool found = false;
    // Every code point is visited with no early exit; one code point in the Unicode white space
    // set is enough to make the result true.
    text::forEachCodePoint(text, [&](char32_t cp, std::size_t, std::size_t) {
        if (text::isInSet(cp, feedbackWhitespace)) found = true;
    });
    return found;
}

// Digits at the start of `text`, without leading zeros ("0" when none).
std::string leadingNumber(std::string_view& text) {
    std::size_t end = 0;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    std::string_view digits = text.substr(0, end);
    // The digits are taken off the caller's view, so the caller goes on at what follows them, such
    // as the next '.'.
    text.remove_prefix(end);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    // With no digits at all, such as "-rc", the part counts as "0".
    return digits.empty() ? std::string("0") : std::string(digits);
}

}  // namespace

std::string KeloFeedbackIssue::text() const {
    switch (kind) {
        case Kind::messageTooLong:
            // count is the length that issues recorded, shown against the limit, e.g. "Mensagem
            // longa demais (4001/4000).".
            return "Mensagem longa demais (" + text::formatUnsigned(count) + "/" +
                   text::formatUnsigned(KeloFeedback::maxMessageChars) + ").";
        case Kind::emptyMessage:
            return "Escreva uma mensagem.";
        case Kind::invalidEmail:
            return "Esse e-mail não parece válido (ou deixe em branco).";
    }
    // Reached only for a kind value outside the enum.
    return {};
}

KeloFeedbackOutcome KeloFeedbackOutcome::from(int status) {
    // Any 2xx status counts as sent, e.g. 201.
    if (status >= 200 && status <= 299) return sent();
    switch (status) {
        case 429:
            return rateLimited();
        case 400:
        case 415:
        case 422:
            return rejected();
        case 413:
            return tooLarge();
        default:
            // Everything else becomes serverError with the status kept: 0 for a reply that is not
            // HTTP, any 3xx (the sender follows no redirects, so 302 lands here), and the other
            // 4xx and 5xx codes.
            return serverError(status);
    }
}

std::string KeloFeedbackOutcome::text() const {
    switch (kind) {
        case Kind::sent:
            return "Valeu! Feedback enviado.";
        case Kind::rateLimited:
            return "Muitos envios seguidos. Tente de novo daqui a pouco.";
        case Kind::rejected:
            return "O servidor recusou a mensagem. Confira o texto e o e-mail.";
        case Kind::tooLarge:
            return "Mensagem grande demais para o servidor.";
        case Kind::serverError:
            return "Erro no servidor (" + text::formatInteger(status) + "). Tente mais tarde.";
        case Kind::network:
            return "Sem conexão com o servidor: " + description;
    }
    return {};
}

namespace KeloFeedback {

std::string trimmed(std::string_view text) {
    return text::trimmed(text, feedbackWhitespace);
}

std::string counterText(std::string_view text) {
    // The text is counted as given; the form passes the trimmed message.
    return text::formatUnsigned(text::graphemeCount(text)) + "/" + text::formatUnsigned(maxMessageChars);
}

bool isPlausibleEmail(std::string_view email) {
    const std::string address = trimmed(email);
    // An empty address, or one longer than 254 characters, fails before it is split.
    if (address.empty() || text::hasMoreGraphemesThan(address, maxEmailChars)) return false;
    if (hasWhitespace(address)) return false;
    // Split by characters, so an "@" or "." carrying a combining mark is not one.
    const std::vector<std::string> characters = text::graphemes(address);
    // Splitting starts with one empty piece and each "@" opens a new one, so exactly one "@" gives
    // two pieces; "a@b@c" gives three and fails.
    std::vector<std::vector<std::string>> pieces(1);
    for (const std::string& c : characters) {
        if (c == "@") {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    if (pieces.size() != 2 || pieces[0].empty()) return false;
    const std::vector<std::string>& domain = pieces[1];
    std::optional<std::size_t> lastDot;
    for (std::size_t i = 0; i < domain.size(); ++i) {
        if (domain[i] == ".") lastDot = i;
    }
    // The domain needs a dot that is not its first character, with at least two characters after
    // the last dot: "b.co" passes (dot at 1, 4-1-1 = 2), while "b.c", ".com" and "b.co." fail.
    return lastDot && *lastDot != 0 && domain.size() - *lastDot - 1 >= 2;
}

std::vector<KeloFeedbackIssue> issues(std::string_view message, std::string_view email) {
    std::vector<KeloFeedbackIssue> found;
    const std::string text = trimmed(message);
    // Empty is checked first, so a blank message never also reports being too long; at most one
    // message issue is added, before any address issue.
    if (text.empty()) {
        found.push_back(KeloFeedbackIssue::emptyMessage());
    } else if (text::hasMoreGraphemesThan(text, maxMessageChars)) {
        found.push_back(KeloFeedbackIssue::messageTooLong(text::graphemeCount(text)));
    }
    if (!trimmed(email).empty() && !isPlausibleEmail(email)) found.push_back(KeloFeedbackIssue::invalidEmail());
    return found;
}

std::optional<KeloFeedbackPayload> payload(std::string_view message, std::string_view email,
                                           std::string_view appVersion, std::string_view appBuild,
                                           std::string_view macOSVersion) {
    // issues runs again here, so no caller can get a body for input that would fail the form's
    // checks.
    if (!issues(message, email).empty()) return std::nullopt;
    std::string address = trimmed(email);
    std::optional<std::string> reply;
    // A blank address becomes no email at all, which encode then leaves out of the body.
    if (!address.empty()) reply = std::move(address);
    return KeloFeedbackPayload{trimmed(message),      std::move(reply),          std::string(appVersion),
                               std::string(appBuild), std::string(macOSVersion), std::string(clientName)};
}

Expected<Bytes, std::string> encode(const KeloFeedbackPayload& payload) {
    // A plain json object keeps its keys sorted; dump() without an indent is compact.
    nlohmann::json object = nlohmann::json::object();
    object["message"] = payload.message;
    if (payload.email) object["email"] = *payload.email;
    object["appVersion"] = payload.appVersion;
    object["appBuild"] = payload.appBuild;
    object["macOSVersion"] = payload.macOSVersion;
    object["client"] = payload.client;
    try {
        // dump uses the strict error handler, so text that is not UTF-8 throws, and the
        // exception's message becomes the error.
        const std::string text = object.dump();
        return Bytes(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) { return Unexpected{std::string(e.what())}; }
}

std::optional<URL> endpoint(std::optional<std::string_view> value) {
    if (!value) return std::nullopt;
    auto url = URL::parse(trimmed(*value));
    if (!url || url->scheme != "https" || url->host.empty()) return std::nullopt;
    return std::move(url).value();
}

std::string attachmentsText(std::string_view appVersion, std::string_view appBuild, std::string_view systemVersion) {
    return "Vai junto: Kelo " + std::string(appVersion) + " (" + std::string(appBuild) + ") e Linux " +
           std::string(systemVersion) + ". Nada mais é coletado; só sai quando você aperta Enviar.";
}

std::string systemVersion(std::string_view operatingSystemText) {
    constexpr std::string_view marker = "kernel ";
    std::string_view rest = operatingSystemText;
    // rfind takes the last "kernel ", skipping the distribution text before it; without the
    // marker, parsing starts at the beginning.
    if (const std::size_t at = rest.rfind(marker); at != std::string_view::npos) rest.remove_prefix(at + marker.size());
    std::string version = leadingNumber(rest);
    // Two more parts are read. "6.1.0-18-amd64" gives 6, then 1, then 0, and the "-18-amd64" is
    // ignored. Without a '.', the rest is cleared, so later parts are 0 too: "6" gives "6.0.0".
    for (int part = 1; part < 3; ++part) {
        std::string number = "0";
        if (!rest.empty() && rest.front() == '.') {
            rest.remove_prefix(1);
            number = leadingNumber(rest);
        } else {
            rest = {};
        }
        version += "." + number;
    }
    return version;
}

}  // namespace KeloFeedback

}  // namespace kelo
