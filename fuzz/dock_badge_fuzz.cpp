#include "FuzzInput.hpp"

#include "core/slack/DockBadge.hpp"
#include "core/slack/SlackAXDiagnosis.hpp"
#include "core/slack/SlackBadgeState.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A launcher label and item names are another program's text: the label
// parses into a count, a mark or nothing without throwing or overflowing, the
// state built from it always has a line to show, and the diagnosis shows the
// label and the names on one valid line each.
//
// Input: one byte of flags, four bytes of an error code, then the label; the
// label's lines are also the item names.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    using fuzz::check;
    fuzz::ByteReader in{data, size};
    const std::uint8_t flags = in.byte();
    const auto code = in.number<std::int32_t>();
    const std::string label = in.text(size);

    const DockBadge badge = DockBadge::parse(label);
    const std::string trimmed = text::trimmed(label, text::WhitespaceSet::unicodeWhiteSpace);
    switch (badge.kind) {
        case DockBadge::Kind::none:
            check(trimmed.empty());
            break;
        case DockBadge::Kind::count:
            check(badge.value >= 0);
            check(trimmed.find_first_not_of("0123456789.,+") == std::string::npos);
            break;
        case DockBadge::Kind::mark:
            check(!badge.text.empty() && badge.text == trimmed);
            break;
    }
    check(!badge.summary().empty());
    if (DockBadge::isDotLike(label)) check(!trimmed.empty());

    const std::optional<int> error = flags & 0x10 ? std::optional<int>(code) : std::nullopt;
    const bool trusted = flags & 0x01, running = flags & 0x02, found = flags & 0x04;
    const int items = (flags >> 5) - 2;
    const SlackBadgeState state = SlackBadgeState::evaluate(trusted, running, items, found, label, error);
    check(!state.message().empty());
    check(state.unreadCount() >= 0);
    if (state.kind == SlackBadgeState::Kind::count) check(state == SlackBadgeState::fromBadge(badge));

    SlackAXFacts facts;
    facts.trusted = trusted;
    facts.trustedWithOptions = flags & 0x08;
    facts.dockProcessFound = true;
    facts.dockChildrenError = 0;
    facts.itemCount = items;
    facts.slackRunning = running;
    facts.slackItemFound = found;
    facts.statusLabelError = error;
    facts.statusLabelValue = label;
    facts.dockItemNames = text::split(label, '\n');
    const auto steps = SlackAXDiagnosis::steps(facts);
    check(steps.size() == 6);
    for (const auto& step : steps) {
        const std::string line = step.line();
        check(text::isValidUTF8(line));
        for (unsigned char c : line) check(c >= 0x20 && c != 0x7F);
    }
    (void)SlackAXDiagnosis::verdictText(SlackAXDiagnosis::cause(facts));
    return 0;
}
