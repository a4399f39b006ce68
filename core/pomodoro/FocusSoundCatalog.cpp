/*
 * Defines the fixed focus-sound catalog and the names of the generated noises. recording() builds
 * file loops and generated() builds noise loops. loops() and endBell() are function-local statics,
 * built on first call and then returned by reference. sound() and fallbackNoise() search loops()
 * by id, so the bell is never found by id, and every fallback is one of the three noise loops.
 */
#include "core/pomodoro/FocusSoundCatalog.hpp"

#include "core/support/EnumText.hpp"

namespace kelo {

namespace {

// Every file recording gets this license; generated sounds get "sem arquivo" instead.
constexpr const char* kFileLicense = "CC0 1.0";

// Kelo makes its loops and bell itself (Ogg Vorbis, which libsndfile reads);
// the generator in the repository is their origin, so there is no address.
FocusSound recording(std::string id, std::string name, std::string fileName) {
    // Every recording uses the "ogg" extension. The file base name can differ from the id, as
    // "relogio" plays "relogio-tictac".
    FocusSoundSource source = FocusSoundSource::file(std::move(fileName), "ogg");
    // Author "Kelo", with an empty origin address.
    return {std::move(id), std::move(name), std::move(source), "Kelo", kFileLicense, ""};
}

FocusSound generated(std::string id, NoiseKind kind) {
    // The display name comes from label(kind), so noise names follow label's wording.
    return {std::move(id), label(kind), FocusSoundSource::generated(kind), "gerado pelo Kelo", "sem arquivo", ""};
}

}  // namespace

std::string toString(NoiseKind kind) {
    switch (kind) {
        case NoiseKind::white:
            return "white";
        case NoiseKind::pink:
            return "pink";
        case NoiseKind::brown:
            return "brown";
    }
    // Reached only for a value outside the enumerators.
    return "white";
}

std::optional<NoiseKind> noiseKindFromString(std::string_view text) {
    return enumFromString<NoiseKind>(text, allNoiseKinds);
}

std::string label(NoiseKind kind) {
    switch (kind) {
        case NoiseKind::white:
            return "Ruído branco";
        case NoiseKind::pink:
            return "Ruído rosa";
        case NoiseKind::brown:
            return "Ruído marrom";
    }
    return "Ruído branco";
}

FocusSoundSource FocusSoundSource::file(std::string name, std::string extension) {
    FocusSoundSource source;
    source.kind = Kind::file;
    source.fileName = std::move(name);
    source.fileExtension = std::move(extension);
    return source;
}

// The file fields stay empty, so two noise sources differ only in their noise kind.
FocusSoundSource FocusSoundSource::generated(NoiseKind kind) {
    FocusSoundSource source;
    source.kind = Kind::noise;
    source.noise = kind;
    return source;
}

const std::vector<FocusSound>& FocusSoundCatalog::loops() {
    // Built once, and C++ makes this initialization happen a single time even under concurrent
    // first calls. Five recordings are followed by three noises, in the picker's order.
    static const std::vector<FocusSound> all{
        recording("chuva-interna", "Chuva (de dentro de casa)", "chuva-interna"),
        recording("chuva-suave", "Chuva suave", "chuva-suave"),
        recording("cafe", "Cafeteria", "cafe"),
        recording("floresta-vento", "Floresta e vento", "floresta-vento"),
        recording("relogio", "Relógio (tique-taque)", "relogio-tictac"),
        generated("ruido-branco", NoiseKind::white),
        generated("ruido-rosa", NoiseKind::pink),
        generated("ruido-marrom", NoiseKind::brown),
    };
    return all;
}

const FocusSound& FocusSoundCatalog::endBell() {
    // Kept apart from loops(), so sound("sino") finds nothing.
    static const FocusSound bell = recording("sino", "Sino (fim de fase)", "sino");
    return bell;
}

// A linear search with exact, case-sensitive comparison; the match is returned as a copy.
std::optional<FocusSound> FocusSoundCatalog::sound(const std::optional<std::string>& id) {
    if (!id) return std::nullopt;
    for (const auto& loop : loops()) {
        if (loop.id == *id) return loop;
    }
    return std::nullopt;
}

FocusSound FocusSoundCatalog::fallbackNoise(const FocusSound& sound) {
    std::string_view noiseID = "ruido-branco";
    // Only the id decides. Any id starting with "chuva" (so "chuva-de-verao" too, but not
    // "Chuva"), or exactly "floresta-vento", maps to pink. Exactly "relogio" maps to brown, and
    // every other id, noises and the bell included, maps to white.
    if (sound.id.starts_with("chuva") || sound.id == "floresta-vento") {
        noiseID = "ruido-rosa";
    } else if (sound.id == "relogio") {
        noiseID = "ruido-marrom";
    }
    for (const auto& loop : loops()) {
        if (loop.id == noiseID) return loop;
    }
    // Reached only if the chosen noise id is not in loops(); the list above holds all three.
    return sound;
}

}  // namespace kelo
