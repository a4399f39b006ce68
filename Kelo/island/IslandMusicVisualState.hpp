#pragma once

#include "Kelo/island/CoverRenderer.hpp"

#include <memory>
#include <string>

namespace kelo {

class MediaSourcesModel;
class MusicModel;

// What cover and identity belong to the track the island presents.
namespace IslandMusicVisualState {

// "sem-faixa" without a track, else the track query's cache key.
std::string trackKey(const MusicModel& model);
// The rendered artwork, only when the featured track comes from the primary source.
std::shared_ptr<const RenderedCover> cover(const MusicModel& model, const MediaSourcesModel& sources, double points,
                                           double scale);

}  // namespace IslandMusicVisualState

}  // namespace kelo
