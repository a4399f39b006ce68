#include "core/agenda/MeetingLinkFinder.hpp"
#include "core/agenda/MeetingLinkValidator.hpp"
#include "core/support/JSONInput.hpp"
#include "core/support/URL.hpp"
#include "core/text/Utf8.hpp"
#include "fuzz/FuzzInput.hpp"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Calendar text as the Agenda hands it to the finder: the input cut at NUL
// bytes into the url, notes, location and structured-location fields (the
// last takes the rest). Every link found stands in its field, has no
// trailing punctuation, is reported once and codes to JSON and back; every
// text judged safe is an https address on an allowed host without user info.
namespace {

using kelo::fuzz::check;

void checkSafety(std::string_view text) {
    if (!kelo::MeetingLinkValidator::isSafe(text)) return;
    const auto url = kelo::URL::parse(text);
    check(url.hasValue() && url->scheme == "https" && !url->userInfo);
    bool allowed = false;
    for (std::string_view host : kelo::MeetingLinkValidator::allowedHosts) {
        allowed = allowed || kelo::isHostWithin(url->host, host);
    }
    check(allowed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    static const char* const names[] = {"url", "notes", "location", "structuredLocation"};
    std::vector<EventField> fields;
    std::size_t at = 0;
    for (std::size_t i = 0; i < 4 && at <= input.size(); ++i) {
        const std::size_t nul = i < 3 ? input.find('\0', at) : std::string_view::npos;
        const std::size_t end = nul == std::string_view::npos ? input.size() : nul;
        fields.push_back({names[i], std::string(input.substr(at, end - at))});
        at = end + 1;
    }
    if (!fields.empty() && fields.front().text->empty()) fields.front().text.reset();

    const auto links = MeetingLinkFinder::find(fields);
    std::set<std::string> seen;
    for (const MeetingLink& link : links) {
        check(!link.url.empty() && text::isValidUTF8(link.url));
        check(std::string_view(".,;:!?").find(link.url.back()) == std::string_view::npos);
        check(seen.insert(link.url).second);
        bool inField = false;
        for (const EventField& field : fields) {
            if (field.name == link.field && field.text) {
                inField = text::repairedUTF8(*field.text).find(link.url) != std::string::npos;
            }
        }
        check(inField);
        const std::string json = nlohmann::ordered_json(link).dump();
        const auto read = JSONInput::parse(json);
        check(read.hasValue() && read->get<MeetingLink>() == link);
        checkSafety(link.url);
    }
    const auto first = MeetingLinkFinder::first(fields);
    check(first.has_value() == !links.empty() && (!first || *first == links.front()));
    checkSafety(input);
    return 0;
}
