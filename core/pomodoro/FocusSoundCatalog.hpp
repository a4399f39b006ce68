#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The generated noises.
enum class NoiseKind { white, pink, brown };

inline constexpr std::array<NoiseKind, 3> allNoiseKinds = {NoiseKind::white, NoiseKind::pink, NoiseKind::brown};

std::string toString(NoiseKind kind);
std::optional<NoiseKind> noiseKindFromString(std::string_view text);
// "Ruído branco", "Ruído rosa", "Ruído marrom".
std::string label(NoiseKind kind);

// Where a focus sound's audio comes from: a looping file shipped with Kelo
// (base name and extension) or noise generated while it plays.
struct FocusSoundSource {
    enum class Kind { file, noise };

    Kind kind = Kind::file;
    std::string fileName;  // file only
    std::string fileExtension;  // file only
    NoiseKind noise = NoiseKind::white;  // noise only

    static FocusSoundSource file(std::string name, std::string extension);
    static FocusSoundSource generated(NoiseKind kind);

    bool operator==(const FocusSoundSource&) const = default;
};

struct FocusSound {
    std::string id;  // what PomodoroSettings::focusSoundID stores
    std::string name;
    FocusSoundSource source;
    std::string author;
    std::string license;
    std::string originURL;  // empty for generated sounds

    bool isFile() const { return source.kind == FocusSoundSource::Kind::file; }
    bool operator==(const FocusSound&) const = default;
};

// The fixed catalog of focus sounds, each list built once.
namespace FocusSoundCatalog {

// The eight focus sounds, in the picker's order.
const std::vector<FocusSound>& loops();
// The phase-end bell; not one of the loops.
const FocusSound& endBell();
// The loop with exactly this id (case-sensitive); nothing for no id or an unknown one.
std::optional<FocusSound> sound(const std::optional<std::string>& id);
// The generated noise played in place of a sound whose file cannot be played:
// pink for rain and wind, brown for the clock, white for anything else.
FocusSound fallbackNoise(const FocusSound& sound);

}  // namespace FocusSoundCatalog

}  // namespace kelo
