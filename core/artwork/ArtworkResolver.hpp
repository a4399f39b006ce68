#pragma once

#include "core/artwork/ArtworkAttempt.hpp"
#include "core/artwork/ArtworkLoader.hpp"
#include "core/artwork/ArtworkStatus.hpp"
#include "core/support/Bytes.hpp"
#include "core/support/URL.hpp"

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// What the chain found. `data`, `url` and `usedSource` are all present (a
// success) or all absent; `finalReason` is absent exactly on success.
struct ArtworkResolution {
    std::optional<Bytes> data;
    std::optional<URL> url;
    ArtworkStatus status;  // the image load's on success, else failed("nenhuma fonte entregou a capa" / "cancelada")
    std::optional<ArtworkSource> usedSource;
    std::vector<ArtworkAttempt> attempts;  // one per step reached, in chain order
    std::optional<std::string> finalReason;

    bool operator==(const ArtworkResolution&) const = default;
};

// Finds a Spotify track's cover: the player's artwork URL, then Spotify's
// oEmbed thumbnail, then the iTunes album artwork at 600 × 600; the first
// source that yields image bytes ends the chain. Requests run one after
// another on the calling worker (at most six). A stop request is honoured
// after the first step, after the second and before each album search; a
// load already started ends as the transport ends it ("cancelada").
namespace ArtworkResolver {

ArtworkResolution resolve(const ArtworkLoader& loader, std::string_view appleScriptURL,
                          const std::optional<std::string>& trackID, std::string_view artist,
                          const std::optional<std::string>& album, std::stop_token stop = {});

}  // namespace ArtworkResolver

}  // namespace kelo
