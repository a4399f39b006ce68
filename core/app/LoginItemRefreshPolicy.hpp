#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// What the launch refresh of the login item does.
struct LoginItemRefreshDecision {
    enum class Kind { skipTransientLocation, skipNotWanted, keep, reRegister };
    Kind kind;
    std::string reason;  // for skipTransientLocation

    bool operator==(const LoginItemRefreshDecision&) const = default;
};

// The rules behind re-registering the login item for the running copy.
namespace LoginItemRefreshPolicy {

// Why a path will not last, or nothing. Besides the original platform's places
// (translocation, the Trash, mounted volumes) this desktop's own count too: the
// freedesktop Trash and removable media under /media and /run/media.
std::optional<std::string> transientReason(std::string_view bundlePath);

// "<path>|<file number or ?>|<build or ?>".
std::string fingerprint(std::string_view bundlePath, std::optional<std::uint64_t> fileNumber,
                        const std::optional<std::string>& build);

bool initialWanted(std::optional<bool> stored, bool statusIsActive);

LoginItemRefreshDecision decide(bool wanted, std::string_view bundlePath, std::string_view fingerprint,
                                const std::optional<std::string>& storedFingerprint, bool statusIsActive);

}  // namespace LoginItemRefreshPolicy

}  // namespace kelo
