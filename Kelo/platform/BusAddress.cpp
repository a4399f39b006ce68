#include "Kelo/platform/BusAddress.hpp"

namespace kelo {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        if (i + 2 >= value.size()) return std::nullopt;
        const int high = hexValue(value[i + 1]);
        const int low = hexValue(value[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

}  // namespace

std::optional<BusSocketName> firstBusSocket(std::string_view address) {
    const std::string_view entry = address.substr(0, address.find(';'));
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos || entry.substr(0, colon) != "unix") return std::nullopt;
    std::optional<BusSocketName> found;
    std::string_view rest = entry.substr(colon + 1);
    while (!rest.empty()) {
        const std::string_view pair = rest.substr(0, rest.find(','));
        rest = pair.size() < rest.size() ? rest.substr(pair.size() + 1) : std::string_view();
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = pair.substr(0, equals);
        if (key != "path" && key != "abstract") continue;
        auto value = unescaped(pair.substr(equals + 1));
        if (found || !value || value->empty()) return std::nullopt;  // two sockets, or none named
        found = BusSocketName{std::move(*value), key == "abstract"};
    }
    return found;
}

}  // namespace kelo
