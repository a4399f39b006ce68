#include "core/artwork/ArtworkStatus.hpp"

#include "core/artwork/ArtworkHosts.hpp"
#include "core/support/EnumText.hpp"
#include "core/text/NumberText.hpp"

#include <array>

namespace kelo {

namespace {

using Kind = ArtworkStatus::Kind;

constexpr std::array allKinds = {Kind::diskHit,  Kind::downloaded, Kind::localData, Kind::unavailable,
                                 Kind::failed,   Kind::idle,       Kind::noTrack,   Kind::waitingForURL,
                                 Kind::optedOut, Kind::blockedURL, Kind::loading,   Kind::memoryHit};

// "a, b ou c": the image hosts as the refusal names them.
std::string allowedHostList() {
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
        case Kind::diskHit:
            return "ok (cache em disco, " + text::formatInteger(bytes) + " bytes)";
        case Kind::downloaded:
            return "ok (baixada, HTTP " + text::formatInteger(httpStatus) + ", " + text::formatInteger(bytes) +
                   " bytes)";
        case Kind::localData:
            return "ok (dados locais do player, " + text::formatInteger(bytes) + " bytes)";
        case Kind::unavailable:
            return "indisponível: " + text;
        case Kind::failed:
            return "falhou: " + text;
        case Kind::idle:
            return "inativa";
        case Kind::noTrack:
            return "sem faixa";
        case Kind::waitingForURL:
            return "sem URL de capa (ainda)";
        case Kind::optedOut:
            return "download desligado nos Ajustes";
        case Kind::blockedURL:
            return "URL recusada (não é HTTPS de " + allowedHostList() + ")";
        case Kind::loading:
            return "baixando";
        case Kind::memoryHit:
            return "ok (cache em memória)";
    }
    return "inativa";
}

std::string toString(ArtworkStatus::Kind kind) {
    switch (kind) {
        case Kind::diskHit:
            return "diskHit";
        case Kind::downloaded:
            return "downloaded";
        case Kind::localData:
            return "localData";
        case Kind::unavailable:
            return "unavailable";
        case Kind::failed:
            return "failed";
        case Kind::idle:
            return "idle";
        case Kind::noTrack:
            return "noTrack";
        case Kind::waitingForURL:
            return "waitingForURL";
        case Kind::optedOut:
            return "optedOut";
        case Kind::blockedURL:
            return "blockedURL";
        case Kind::loading:
            return "loading";
        case Kind::memoryHit:
            return "memoryHit";
    }
    return "idle";
}

std::optional<ArtworkStatus::Kind> artworkStatusKindFromString(std::string_view text) {
    return enumFromString<ArtworkStatus::Kind>(text, allKinds);
}

}  // namespace kelo
