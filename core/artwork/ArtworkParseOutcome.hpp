#pragma once

#include "core/support/URL.hpp"

#include <optional>
#include <string>

namespace kelo {

// What one reply of a lookup service offered.
struct ArtworkParseOutcome {
    enum class Kind {
        found,  // `url`: an image address that passed the URL policy
        blocked,  // `host`: the reply named an image address the policy refused ("?" without a host)
        missing,  // well formed, but no usable image
        malformed,  // not JSON, or not of the expected shape
    };

    Kind kind = Kind::malformed;
    std::optional<URL> url;
    std::string host;

    static ArtworkParseOutcome found(URL url) { return {Kind::found, std::move(url), {}}; }
    static ArtworkParseOutcome blocked(std::string host) { return {Kind::blocked, std::nullopt, std::move(host)}; }
    static ArtworkParseOutcome missing() { return {Kind::missing, std::nullopt, {}}; }
    static ArtworkParseOutcome malformed() { return {Kind::malformed, std::nullopt, {}}; }

    bool operator==(const ArtworkParseOutcome&) const = default;
};

}  // namespace kelo
