// Makes Kelo's focus-sound loops and its phase-end bell at build time, from
// our noise generator and simple filters with fixed seeds, so every build
// makes the same sounds. Writes Ogg Vorbis files into the folder it is given.
//
//     kelo-focus-sounds <folder>
#include "tools/kelo-focus-sounds/FocusSoundSynth.hpp"

#include "Kelo/platform/SoundFile.hpp"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("uso: kelo-focus-sounds <pasta>\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "kelo-focus-sounds: %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    for (const auto& recipe : kelo::focus_sounds::recipes()) {
        const std::vector<float> samples = recipe.make();
        const auto path = folder / (recipe.fileName + ".ogg");
        const std::string failure = kelo::SoundFile::writeOggVorbis(path, samples, kelo::focus_sounds::channels,
                                                                    kelo::focus_sounds::sampleRate, 0.4);
        if (!failure.empty()) {
            std::fprintf(stderr, "kelo-focus-sounds: %s: %s\n", path.c_str(), failure.c_str());
            return 1;
        }
    }
    return 0;
}
