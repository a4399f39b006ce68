#include "core/lyrics/LyricsService.hpp"

#include "core/lyrics/LRCParser.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo {

namespace {

bool hasText(const std::optional<std::string>& text) {
    return text && !text::isBlank(*text);
}

}  // namespace

LyricsResult LyricsService::map(const std::optional<LRCLIBTrack>& track) {
    if (!track) return LyricsResult::notFound();
    if (hasText(track->syncedLyrics)) {
        LyricsDocument document = LRCParser::parse(*track->syncedLyrics);
        if (document.isSynced) return LyricsResult::synced(std::move(document));
    }
    if (hasText(track->plainLyrics)) return LyricsResult::plain(*track->plainLyrics);
    if (track->instrumental.value_or(false)) return LyricsResult::instrumental();
    return LyricsResult::notFound();
}

}  // namespace kelo
