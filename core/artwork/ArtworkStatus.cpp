/*
 * Renders an ArtworkStatus as the Portuguese text used in attempt outcomes, and maps its Kind to
 * English names and back. description reads only the fields its kind uses: bytes, httpStatus or
 * text. The return statements after each switch run only for values outside the listed
 * enumerators.
 */
#include "core/artwork/ArtworkStatus.hpp"

#include "core/artwork/ArtworkHosts.hpp"
#include "core/support/EnumText.hpp"
#include "core/text/NumberText.hpp"

#include <array>

namespace kelo {

namespace {

using StatusKind = ArtworkStatus::Kind;

// artworkStatusKindFromString searches this list, so a Kind left out of it could never be parsed
// back.
constexpr std::array allStatusKinds = {StatusKind::diskHit,  StatusKind::downloaded, StatusKind::localData, StatusKind::unavailable,
                                 StatusKind::failed,   StatusKind::idle,       StatusKind::noTrack,   StatusKind::waitingForURL,
                                 StatusKind::optedOut, StatusKind::blockedURL, StatusKind::loading,   StatusKind::memoryHit};

// "a, b ou c": the image hosts as the refusal names them.
std::string allowedHostList() {
    // With suffixes a, b and c, index 1 adds ", " and the last index adds " ou ", giving "a, b ou
    // c". A single suffix yields just itself.
    const auto& suffixes = ArtworkHosts::imageSuffixes;
    std::string out;
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
        if (i > 0) out += i + 1 == suffixes.size() ? " ou " : ", ";
        out += suffixes[i];
    }
    return out;
}

}  // namespace

std::string ArtworkStatus::description() const {
    switch (kind) {
        case StatusKind::diskHit:
            return "ok (cache em disco, " + text::formatInteger(bytes) + " bytes)";
        case StatusKind::downloaded:
            // A download of 48213 bytes with HTTP 200 reads "ok (baixada, HTTP 200, 48213 bytes)",
            // the text the resolver tests expect.
            return "ok (baixada, HTTP " + text::formatInteger(httpStatus) + ", " + text::formatInteger(bytes) +
                   " bytes)";
        case StatusKind::localData:
            return "ok (dados locais do player, " + text::formatInteger(bytes) + " bytes)";
        case StatusKind::unavailable:
            return "indisponível: " + text;
        case StatusKind::failed:
            return "falhou: " + text;
        case StatusKind::idle:
            return "inativa";
        case StatusKind::noTrack:
            return "sem faixa";
        case StatusKind::waitingForURL:
            return "sem URL de capa (ainda)";
        case StatusKind::optedOut:
            return "download desligado nos Ajustes";
        case StatusKind::blockedURL:
            // The host list is rebuilt from ArtworkHosts::imageSuffixes on every call, so it
            // follows any change to that list.
            return "URL recusada (não é HTTPS de " + allowedHostList() + ")";
        case StatusKind::loading:
            return "baixando";
        case StatusKind::memoryHit:
            return "ok (cache em memória)";
    }
    return "inativa";
}

std::string toString(ArtworkStatus::Kind kind) {
    switch (kind) {
        // Each name is spelled exactly like its enumerator.
        case StatusKind::diskHit:
            return "diskHit";
        case StatusKind::downloaded:
            return "downloaded";
        case StatusKind::localData:
            return "localData";
        case StatusKind::unavailable:
            return "unavailable";
        case StatusKind::failed:
            return "failed";
        case StatusKind::idle:
            return "idle";
        case StatusKind::noTrack:
            return "noTrack";
        case StatusKind::waitingForURL:
            return "waitingForURL";
        case StatusKind::optedOut:
            return "optedOut";
        case StatusKind::blockedURL:
            return "blockedURL";
        case StatusKind::loading:
            return "loading";
        case StatusKind::memoryHit:
            return "memoryHit";
    }
    return "idle";
}

std::optional<ArtworkStatus::Kind> artworkStatusKindFromString(std::string_view text) {
    // A name that matches no listed kind yields nullopt.
    return enumFromString<ArtworkStatus::Kind>(text, allStatusKinds);
}

}  // namespace kelo
