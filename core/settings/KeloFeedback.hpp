#pragma once

#include "core/support/Bytes.hpp"
#include "core/support/Expected.hpp"
#include "core/support/URL.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelo {

// A problem of the feedback form's input, shown before anything is sent.
struct KeloFeedbackIssue {
    enum class Kind { messageTooLong, emptyMessage, invalidEmail };

    Kind kind = Kind::emptyMessage;
    std::size_t count = 0;  // messageTooLong: the trimmed message's length

    static KeloFeedbackIssue messageTooLong(std::size_t count) { return {Kind::messageTooLong, count}; }
    static KeloFeedbackIssue emptyMessage() { return {Kind::emptyMessage, 0}; }
    static KeloFeedbackIssue invalidEmail() { return {Kind::invalidEmail, 0}; }

    std::string text() const;
    bool operator==(const KeloFeedbackIssue&) const = default;
};

// The request body. The key "macOSVersion" and the client "kelo-mac" stay as
// the feedback server knows them; the version is this system's.
struct KeloFeedbackPayload {
    std::string message;
    std::optional<std::string> email;
    std::string appVersion;
    std::string appBuild;
    std::string macOSVersion;
    std::string client;

    bool operator==(const KeloFeedbackPayload&) const = default;
};

// How one send ended.
struct KeloFeedbackOutcome {
    enum class Kind { serverError, network, sent, rateLimited, rejected, tooLarge };

    Kind kind = Kind::sent;
    int status = 0;  // serverError
    std::string description;  // network: the transport's description

    static KeloFeedbackOutcome serverError(int status) { return {Kind::serverError, status, {}}; }
    static KeloFeedbackOutcome network(std::string description) { return {Kind::network, 0, std::move(description)}; }
    static KeloFeedbackOutcome sent() { return {Kind::sent, 0, {}}; }
    static KeloFeedbackOutcome rateLimited() { return {Kind::rateLimited, 0, {}}; }
    static KeloFeedbackOutcome rejected() { return {Kind::rejected, 0, {}}; }
    static KeloFeedbackOutcome tooLarge() { return {Kind::tooLarge, 0, {}}; }

    // The reply's HTTP status decides; 0 stands for a reply that is not HTTP.
    static KeloFeedbackOutcome from(int status);

    bool isSuccess() const { return kind == Kind::sent; }
    std::string text() const;
    bool operator==(const KeloFeedbackOutcome&) const = default;
};

// The feedback form's rules: limits, checks, the body and where it may go.
// Lengths are user-perceived characters.
namespace KeloFeedback {

inline constexpr std::size_t maxMessageChars = 4000;
inline constexpr std::size_t maxEmailChars = 254;
inline constexpr std::string_view clientName = "kelo-mac";

// Without Unicode white space at either end; nothing inside is touched.
std::string trimmed(std::string_view text);

// "<characters of the text as given>/4000": the form hands in the trimmed message.
std::string counterText(std::string_view text);

// A cheap shape test of a reply address, not a validation.
bool isPlausibleEmail(std::string_view email);

// The empty message, the too long one, then an implausible address (an
// empty one is never a problem). The form passes "" while no reply is wanted.
std::vector<KeloFeedbackIssue> issues(std::string_view message, std::string_view email);

// None while there is an issue.
std::optional<KeloFeedbackPayload> payload(std::string_view message, std::string_view email,
                                           std::string_view appVersion, std::string_view appBuild,
                                           std::string_view macOSVersion);

// Compact JSON, keys sorted, "email" left out when absent. Fails (with the
// encoder's reason) on text that is not UTF-8.
Expected<Bytes, std::string> encode(const KeloFeedbackPayload& payload);

// The address a build gives, trimmed, when it is an https address with a
// host (the scheme in any letter case). Anything else gives none: this build
// then sends nothing, and never falls back to another address.
std::optional<URL> endpoint(std::optional<std::string_view> value);

// "Vai junto: Kelo 1.2 (34) e Linux 6.1.0. Nada mais é coletado; só sai quando você aperta Enviar."
std::string attachmentsText(std::string_view appVersion, std::string_view appBuild, std::string_view systemVersion);

// The kernel's major.minor.patch from the system text the launch log writes
// ("Debian GNU/Linux 12 (bookworm); kernel 6.1.0-18-amd64" gives "6.1.0");
// missing numbers count as 0.
std::string systemVersion(std::string_view operatingSystemText);

}  // namespace KeloFeedback

}  // namespace kelo
