/*
 * Finds the Unix socket named by the first entry of a D-Bus address by walking the comma-separated
 * key=value pairs after "unix:".
 */
#include "Kelo/platform/BusAddress.hpp"

#include "core/support/URL.hpp"

namespace kelo {

std::optional<BusSocketName> firstBusSocket(std::string_view address) {
    // Only the text before the first ';' counts, so "unix:path=/a;tcp:host=h" is read as
    // "unix:path=/a".
    const std::string_view entry = address.substr(0, address.find(';'));
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos || entry.substr(0, colon) != "unix") return std::nullopt;
    std::optional<BusSocketName> found;
    std::string_view rest = entry.substr(colon + 1);
    while (!rest.empty()) {
        const std::string_view pair = rest.substr(0, rest.find(','));
        // Moves past the comma, or empties rest after the last pair.
        rest = pair.size() < rest.size() ? rest.substr(pair.size() + 1) : std::string_view();
        const std::size_t equals = pair.find('=');
        // A pair without '=' fails the whole entry, even one with a key that would be skipped.
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = pair.substr(0, equals);
        if (key != "path" && key != "abstract") continue;
        auto value = percentDecoded(pair.substr(equals + 1));
        // Both "path=/a,abstract=b" and an empty or undecodable value give none.
        if (found || !value || value->empty()) return std::nullopt;  // two sockets, or none named
        found = BusSocketName{std::move(*value), key == "abstract"};
    }
    return found;
}

}  // namespace kelo
