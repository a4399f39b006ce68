#include "Kelo/island/IslandMusicVisualState.hpp"

#include "Kelo/music/MusicModel.hpp"

namespace kelo::IslandMusicVisualState {

std::string trackKey(const MusicModel& model) {
    return model.track() ? model.track()->query().cacheKey() : std::string("sem-faixa");
}

std::shared_ptr<const RenderedCover> cover(const MusicModel& model, const MediaSourcesModel& sources, double points,
                                           double scale) {
    const std::optional<MediaSource> primary = sources.list().primary();
    // The cover is the featured track's; it shows only when that track comes
    // from the source the island presents. The featured source's id ("system:"
    // and the application for the system reader) is what the list holds, not
    // the track's bundle identifier.
    if (!primary || !model.track() || model.featuredSourceID() != primary->id || model.artwork().isNull()) {
        return nullptr;
    }
    return CoverRenderer::render(model.artwork(), points, scale);
}

}  // namespace kelo::IslandMusicVisualState
