#include "FuzzInput.hpp"

#include "core/app/DesktopEntry.hpp"
#include "core/slack/DockBadge.hpp"
#include "core/slack/LauncherCounter.hpp"
#include "core/slack/SlackBadgeState.hpp"
#include "core/slack/SlackBusTexts.hpp"
#include "core/text/Strings.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

// A launcher counter is any session-bus client's word: its app_uri names a
// desktop id only when it is a plain one, its count (a 64-bit number of either
// sign) always reads as a state with a line to show, and an executable path is
// Slack's only when its last part is "slack".
//
// Input: one byte of flags, eight bytes of a count, then lines: the app_uri
// and an executable path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    using fuzz::check;
    fuzz::ByteReader in{data, size};
    const std::uint8_t flags = in.byte();
    const auto number = in.number<std::int64_t>();
    const std::vector<std::string> lines = text::split(in.text(size), '\n');
    const std::string uri = lines.empty() ? std::string() : lines[0];
    const std::string path = lines.size() > 1 ? lines[1] : std::string();

    if (const auto id = LauncherCounter::desktopID(uri)) {
        check(DesktopEntry::isValidID(*id));
        check(uri == "application://" + *id);
        check(LauncherCounter::bundleID(*id).size() + 8 == id->size());
    }

    std::array<char, 24> buffer{};
    std::string count;
    if (flags & 0x08) {
        const auto end =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<std::uint64_t>(number)).ptr;
        count.assign(buffer.data(), end);
    } else {
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number).ptr;
        count.assign(buffer.data(), end);
    }
    const auto label = LauncherCounter::label(count, flags & 0x01, flags & 0x02);
    const SlackBadgeState state = SlackBadgeState::fromBadge(DockBadge::parse(label));
    check(!state.message().empty());
    check(!SlackBusTexts::plainState(state).empty());
    if (state.kind == SlackBadgeState::Kind::count) check(state.value >= 0);

    if (LauncherCounter::isSlackExecutable(path)) check(path.front() == '/' && path.find("slack") != std::string::npos);
    return 0;
}
