#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kelo::focus_sounds {

inline constexpr int sampleRate = 44'100;
inline constexpr int channels = 2;

struct Recipe {
    std::string fileName;  // without the extension
    double seconds;
    bool loops;  // the end runs into the start with no seam
    std::function<std::vector<float>()> make;  // interleaved stereo, seconds × rate frames
};

// The five loops and the bell, in the catalog's order.
const std::vector<Recipe>& recipes();

}  // namespace kelo::focus_sounds
