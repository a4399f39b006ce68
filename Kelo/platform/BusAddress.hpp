#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The Unix socket a D-Bus address leads to first (libdbus tries the entries
// in their order): "unix:path=…" or "unix:abstract=…", the value with its
// %XX escapes undone, other keys (guid) ignored. None when the first entry is
// another transport (tcp, autolaunch…) or malformed.
struct BusSocketName {
    std::string name;
    bool abstract = false;

    bool operator==(const BusSocketName&) const = default;
};

std::optional<BusSocketName> firstBusSocket(std::string_view address);

}  // namespace kelo
