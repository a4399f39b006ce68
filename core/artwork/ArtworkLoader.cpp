/*
 * Fetches cover images and lookup-service JSON over an injected HTTP transport, keeping covers in
 * an optional disk cache. load first tries the cached file named by ArtworkCachePolicy::fileName
 * for the key and uses it only if it passes the image signature check. Otherwise it downloads
 * under the size cap and the redirect policy, checks status and signature, then stores the bytes.
 * store writes atomically and then calls trim, which lists the folder and deletes whatever
 * ArtworkCachePolicy::namesToEvict returns. fetch builds its request with the same helper but
 * leaves judging the status to its caller.
 */
#include "core/artwork/ArtworkLoader.hpp"

#include "core/artwork/ArtworkCachePolicy.hpp"
#include "core/artwork/ArtworkImageData.hpp"
#include "core/artwork/ArtworkURLPolicy.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/text/NumberText.hpp"

#include <chrono>
#include <system_error>
#include <vector>

namespace kelo {

namespace fs = std::filesystem;

namespace {

// Turns an entry's write time into a Date for trim's eviction input; file_clock is converted to
// the system clock first so the result compares with other Date values.
Date modificationDate(const fs::directory_entry& entry) {
    std::error_code error;
    const fs::file_time_type when = entry.last_write_time(error);
    if (error) return Date::min();  // unknown dates sort as the oldest
    return std::chrono::time_point_cast<Date::duration>(std::chrono::file_clock::to_sys(when));
}

// A reply outside 100–599 is not a real status; load and fetch report it as "resposta inválida"
// instead of echoing the number.
bool isHTTPStatus(int status) {
    return status >= 100 && status <= 599;
}

// Reinterprets the string's chars as unsigned bytes without copying, so a cache file read into a
// std::string can go through looksLikeImage.
std::span<const std::uint8_t> view(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace

namespace ArtworkLoaderText {

// A cancelled load gets its own word; any other error shows its raw code, e.g. a time-out gives
// "erro de rede (URLError -1001)".
std::string networkError(const URLError& error) {
    if (error.code == URLErrorCode::cancelled) return "cancelada";
    return "erro de rede (URLError " + text::formatInteger(error.rawValue()) + ")";
}

}  // namespace ArtworkLoaderText

ArtworkLoader::ArtworkLoader(HTTPDataLoading& http, std::optional<fs::path> cacheDirectory)
    : http_(http),
      cacheDirectory_(std::move(cacheDirectory)) {}

fs::path ArtworkLoader::cacheDirectory(const fs::path& applicationCaches) {
    return applicationCaches / folderName;
}

// Used by both load and fetch: one Accept header and the 6 s idle and 12 s total timeouts. Each
// caller then sets its own body cap, and load also sets redirects.
HTTPRequest ArtworkLoader::request(const URL& url, std::string_view accept) const {
    HTTPRequest request;
    request.url = url.string();
    request.headers = {{"Accept", std::string(accept)}};
    request.idleTimeoutSeconds = idleTimeoutSeconds;
    request.totalTimeoutSeconds = totalTimeoutSeconds;
    return request;
}

ArtworkLoadResult ArtworkLoader::load(const URL& url, const std::string& cacheKey, std::stop_token stop) const {
    if (cacheDirectory_) {
        const fs::path path = *cacheDirectory_ / ArtworkCachePolicy::fileName(cacheKey);
        // One byte past the cap is enough to tell a file that is too big.
        if (auto bytes = AtomicFile::readUpTo(path, ArtworkImageData::maxBytes + 1);
            bytes && ArtworkImageData::looksLikeImage(view(*bytes))) {
            // Moving the date to now makes a cover that is still used look new to trim, which
            // ranks files by date. A failure here is ignored because the bytes are already good.
            std::error_code ignored;
            fs::last_write_time(path, fs::file_time_type::clock::now(), ignored);
            const auto size = static_cast<std::int64_t>(bytes->size());
            return {Bytes(bytes->begin(), bytes->end()), ArtworkStatus::diskHit(size)};
        }
    }

    // Reached with no cache folder, or with a cached file that is missing, unreadable or fails the
    // signature check. A file over the cap fails that check, because reading stops at maxBytes +
    // 1.
    HTTPRequest get = request(url, imageAccept);
    get.maxBodyBytes = ArtworkImageData::maxBytes;
    // An allowed host could send the download anywhere: each hop must pass the
    // same policy as the address itself, https included.
    get.redirects.maxHops = maxImageRedirects;
    get.redirects.allowHop = [](const std::string& hop) { return ArtworkURLPolicy::validate(hop).has_value(); };

    auto loaded = http_.load(get, stop);
    if (!loaded) return {std::nullopt, ArtworkStatus::failed(ArtworkLoaderText::networkError(loaded.error()))};
    HTTPResponse& response = *loaded;
    if (!isHTTPStatus(response.status)) return {std::nullopt, ArtworkStatus::failed("resposta inválida")};
    // Only 200 counts. A redirect refused by allowHop comes back as the redirect reply itself,
    // e.g. "HTTP 302".
    if (response.status != 200) {
        return {std::nullopt, ArtworkStatus::failed("HTTP " + text::formatInteger(response.status))};
    }
    if (response.bodyWasCut() || !ArtworkImageData::looksLikeImage(response.body)) {
        // For a cut body, the transport's count of bytes received is reported, not the size of the
        // dropped body; e.g. 6291457 for a reply one byte over the cap.
        const std::uint64_t size = response.bodyWasCut() ? *response.oversizedBodyBytes : response.body.size();
        return {std::nullopt,
                ArtworkStatus::failed("HTTP 200, mas não é uma imagem (" + text::formatUnsigned(size) + " bytes)")};
    }
    // Storing comes only after every check, so a failed or non-image reply never replaces a good
    // cached file. A failed store is silent, and the download still succeeds.
    if (cacheDirectory_) store(response.body, cacheKey, *cacheDirectory_);
    const auto size = static_cast<std::int64_t>(response.body.size());
    return {std::move(response.body), ArtworkStatus::downloaded(size, 200)};
}

ArtworkLoader::RemoteFetch ArtworkLoader::fetch(const URL& url, std::string_view accept, std::stop_token stop) const {
    HTTPRequest get = request(url, accept);
    // Redirect settings are left as HTTPRequest sets them by default; the tests expect zero hops
    // and no hop predicate.
    get.maxBodyBytes = maxJSONBytes;
    auto loaded = http_.load(get, stop);
    if (!loaded) return {std::nullopt, std::nullopt, ArtworkLoaderText::networkError(loaded.error())};
    HTTPResponse& response = *loaded;
    if (!isHTTPStatus(response.status)) return {std::nullopt, std::nullopt, "resposta inválida"};
    // The status is kept but the partial body is dropped, so callers never parse truncated JSON.
    if (response.bodyWasCut()) {
        return {std::nullopt, response.status,
                "resposta grande demais (" + text::formatUnsigned(*response.oversizedBodyBytes) + " bytes)"};
    }
    // Any status from 100 to 599, e.g. 404 or 302, is returned with its body.
    return {std::move(response.body), response.status, std::nullopt};
}

void ArtworkLoader::store(const Bytes& bytes, const std::string& cacheKey, const fs::path& folder) {
    // trim runs only after a successful write, so a store that failed never starts an eviction
    // pass.
    if (!AtomicFile::createPrivateDirectories(folder)) return;
    if (!AtomicFile::write(folder / ArtworkCachePolicy::fileName(cacheKey), bytes)) return;
    trim(folder);
}

void ArtworkLoader::trim(const fs::path& folder) {
    std::error_code error;
    // Error-code overloads are used throughout, so trim never throws on filesystem errors.
    fs::directory_iterator it(folder, error);
    if (error) return;
    std::vector<ArtworkCacheEntry> entries;
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        // Only names the policy treats as covers are counted or deleted; e.g. "notes.txt" and
        // "old.IMG" are never touched.
        if (!ArtworkCachePolicy::isCoverFile(name)) continue;
        std::error_code typeError;
        // A type error leaves is_directory false, so an entry such as a dangling link is still
        // counted.
        if (entry.is_directory(typeError)) continue;
        std::error_code sizeError;
        const std::uintmax_t size = entry.file_size(sizeError);
        // An unreadable size counts as 0 bytes.
        entries.push_back({name, sizeError ? 0 : static_cast<std::uint64_t>(size), modificationDate(entry)});
    }
    if (error) return;  // a listing cut short could delete the wrong files
    for (const std::string& name : ArtworkCachePolicy::namesToEvict(std::move(entries))) {
        std::error_code ignored;
        fs::remove(folder / name, ignored);
    }
}

}  // namespace kelo
