#include "core/home/KeloVersionLabel.hpp"

#include "core/text/Whitespace.hpp"

namespace kelo {

std::string KeloVersionLabel::text(const std::optional<std::string>& shortVersion) {
    if (!shortVersion) return {};
    const std::string version = text::trimmed(*shortVersion, text::WhitespaceSet::whitespacesAndNewlines);
    if (version.empty()) return {};
    if (version.front() == 'v' || version.front() == 'V') return "v" + version.substr(1);
    return "v" + version;
}

}  // namespace kelo
