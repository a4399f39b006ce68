#pragma once

#include "core/artwork/ArtworkStatus.hpp"
#include "core/support/Bytes.hpp"
#include "core/support/HTTPDataLoading.hpp"
#include "core/support/URL.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace kelo {

// A cover load: the bytes exactly as received or read from disk, present
// exactly for `diskHit` and `downloaded`; otherwise `failed` with the reason.
struct ArtworkLoadResult {
    std::optional<Bytes> data;
    ArtworkStatus status;

    bool operator==(const ArtworkLoadResult&) const = default;
};

// Downloads covers from allowed image hosts into a small disk cache, and the
// JSON replies of the lookup services. Every call blocks the calling worker
// (never the main thread), never throws and logs nothing: outcomes are values.
// Holds no state of its own but the transport and the folder, so loads on
// several threads may overlap (an atomic write lets the last one win).
class ArtworkLoader {
public:
    // One JSON request: data and status, or an error text (the status is kept
    // when a reply was refused for its size).
    struct RemoteFetch {
        std::optional<Bytes> data;
        std::optional<int> httpStatus;
        std::optional<std::string> error;

        bool operator==(const RemoteFetch&) const = default;
    };

    static constexpr double idleTimeoutSeconds = 6;
    static constexpr double totalTimeoutSeconds = 12;
    static constexpr std::size_t maxJSONBytes = 524288;  // 512 KiB
    static constexpr int maxImageRedirects = 3;
    static constexpr std::string_view imageAccept = "image/*";
    static constexpr std::string_view jsonAccept = "application/json";
    // The cover folder's name inside the application's caches folder.
    static constexpr std::string_view folderName = "artwork";

    // `cacheDirectory` absent: no disk cache, every cover is downloaded. The
    // folder is created (0700) on the first store, not here.
    ArtworkLoader(HTTPDataLoading& http, std::optional<std::filesystem::path> cacheDirectory);

    // The folder of the covers in the application's caches folder.
    static std::filesystem::path cacheDirectory(const std::filesystem::path& applicationCaches);
    const std::optional<std::filesystem::path>& cacheDirectory() const { return cacheDirectory_; }

    // A cover of an address that passed ArtworkURLPolicy: from the disk cache
    // (its date moves to now), else downloaded ("image/*", up to 6 MiB,
    // following at most 3 redirects, each to an address the policy accepts)
    // and stored.
    ArtworkLoadResult load(const URL& url, const std::string& cacheKey, std::stop_token stop = {}) const;
    // A GET with the given Accept value, no redirect, up to 512 KiB; the status is not judged.
    RemoteFetch fetch(const URL& url, std::string_view accept, std::stop_token stop = {}) const;

    // Creates the folder (0700), replaces the key's file atomically, then trims.
    // Any failure ends it silently.
    static void store(const Bytes& bytes, const std::string& cacheKey, const std::filesystem::path& folder);
    // Deletes the ".img" files ArtworkCachePolicy names; other files are never
    // touched. A failed listing ends it; a failed delete is skipped.
    static void trim(const std::filesystem::path& folder);

private:
    HTTPRequest request(const URL& url, std::string_view accept) const;

    HTTPDataLoading& http_;
    std::optional<std::filesystem::path> cacheDirectory_;
};

// The loader's failure texts.
namespace ArtworkLoaderText {
// "cancelada", "erro de rede (URLError -1001)".
std::string networkError(const URLError& error);
}  // namespace ArtworkLoaderText

}  // namespace kelo
