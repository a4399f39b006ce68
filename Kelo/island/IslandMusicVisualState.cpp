#include "Kelo/island/IslandMusicVisualState.hpp"

#include "Kelo/music/MusicModel.hpp"

namespace kelo::IslandMusicVisualState {

std::string trackKey(const MusicModel& model) {
    return model.track() ? model.track()->query().cacheKey() : std::string("sem-faixa");
}

std::shared_ptr<const RenderedCover> cover(const MusicModel& model, const MediaSourcesModel& sources, double points,
                                           double scale) {
    const std::optional<MediaSource> primary = sources.list().primary();
    if (!primary || !model.track() || model.track()->sourceBundleID != primary->id || model.artwork().isNull()) {
        return nullptr;
    }
    return CoverRenderer::render(model.artwork(), points, scale);
}

}  // namespace kelo::IslandMusicVisualState
