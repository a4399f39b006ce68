#pragma once

// What the MusicModel*.cpp files share; not part of the model's interface.

#include "Kelo/music/MusicModel.hpp"

#include <string_view>

namespace kelo::music_model {

inline constexpr const char* kCategory = "musica";

inline bool isWatched(std::string_view bundleID) {
    return bundleID == MusicModel::spotifyID || bundleID == MusicModel::musicID;
}

}  // namespace kelo::music_model
