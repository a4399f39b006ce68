#include "core/settings/KeloFeedback.hpp"
#include "core/text/Utf8.hpp"
#include "fuzz/FuzzInput.hpp"

#include <nlohmann/json.hpp>

// What a user types into the feedback form: the checks keep their order, a
// payload exists exactly when there is no issue, and its JSON reads back as sent.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    using fuzz::check;
    fuzz::ByteReader in{data, size};
    const std::string email = in.text(in.byte());
    const std::string message = in.text(size);

    const std::vector<KeloFeedbackIssue> issues = KeloFeedback::issues(message, email);
    check(issues.size() <= 2);
    if (issues.size() == 2) check(issues[1].kind == KeloFeedbackIssue::Kind::invalidEmail);
    for (const KeloFeedbackIssue& issue : issues) check(!issue.text().empty());
    check(KeloFeedback::counterText(message).ends_with("/4000"));

    const auto payload = KeloFeedback::payload(message, email, "1.2", "34", "6.1.0");
    check(payload.has_value() == issues.empty());
    if (!payload) return 0;
    check(!payload->message.empty());
    const auto bytes = KeloFeedback::encode(*payload);
    if (!text::isValidUTF8(message) || !text::isValidUTF8(email)) return 0;
    check(bytes.hasValue());
    const nlohmann::json back = nlohmann::json::parse(bytes->begin(), bytes->end());
    check(back.at("message") == payload->message);
    check(back.contains("email") == payload->email.has_value());
    check(back.at("client") == "kelo-mac");
    return 0;
}
