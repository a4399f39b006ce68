/*
 * Decides at launch whether the login item for the running copy is kept, re-registered or skipped.
 * transientReason flags paths that will not last by substring and prefix checks, and fingerprint
 * joins path, file number and build into one text that can be stored and compared later.
 * initialWanted prefers the stored choice over the current status, and decide applies these rules
 * in a fixed order.
 */
#include "core/app/LoginItemRefreshPolicy.hpp"

#include "core/text/NumberText.hpp"

namespace kelo {

std::optional<std::string> LoginItemRefreshPolicy::transientReason(std::string_view path) {
    auto has = [&](std::string_view part) { return path.find(part) != std::string_view::npos; };
    // Checked first, so a translocated copy that also sits under /Volumes reports translocation
    // rather than a mounted volume.
    if (has("/AppTranslocation/")) return "App Translocation (mova o Kelo para Aplicativos)";
    if (has("/.Trash/") || has("/.local/share/Trash/")) return "Lixeira";
    // Mount points match only as prefixes and case-sensitively, so "/home/ana/volumes/kelo" is not
    // transient.
    if (path.starts_with("/Volumes/") || path.starts_with("/media/") || path.starts_with("/run/media/")) {
        return "volume montado (DMG ou disco externo)";
    }
    return std::nullopt;
}

std::string LoginItemRefreshPolicy::fingerprint(std::string_view bundlePath, std::optional<std::uint64_t> fileNumber,
                                                const std::optional<std::string>& build) {
    std::string out(bundlePath);
    out += '|';
    // A missing part becomes "?", so two copies that both lack it still compare equal on that
    // part.
    out += fileNumber ? text::formatUnsigned(*fileNumber) : "?";
    out += '|';
    out += build ? *build : "?";
    return out;
}

bool LoginItemRefreshPolicy::initialWanted(std::optional<bool> stored, bool statusIsActive) {
    // An explicit stored false wins even while the status is active; only with nothing stored does
    // the status decide.
    return stored ? *stored : statusIsActive;
}

LoginItemRefreshDecision LoginItemRefreshPolicy::decide(bool wanted, std::string_view bundlePath,
                                                        std::string_view currentFingerprint,
                                                        const std::optional<std::string>& storedFingerprint,
                                                        bool statusIsActive) {
    using K = LoginItemRefreshDecision::Kind;
    // Order matters: not wanted beats a transient path, which beats keep. Keep needs all three: an
    // active status, a stored fingerprint, and an exact match with the current one.
    if (!wanted) return {K::skipNotWanted, {}};
    if (auto reason = transientReason(bundlePath)) return {K::skipTransientLocation, *reason};
    if (statusIsActive && storedFingerprint && *storedFingerprint == currentFingerprint) return {K::keep, {}};
    return {K::reRegister, {}};
}

}  // namespace kelo
