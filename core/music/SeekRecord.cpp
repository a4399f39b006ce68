/*
 * Writes seek outcomes and the last seek record as diagnostic text. PlaybackClock supplies the
 * clock-style target and SeekScript the three-decimal seconds.
 */
#include "core/music/SeekRecord.hpp"

#include "core/music/PlaybackClock.hpp"
#include "core/music/SeekScript.hpp"

namespace kelo {

std::string SeekOutcome::label() const {
    switch (kind) {
        case Kind::ok:
            return "ok";
        case Kind::blocked:
            return "não enviado (" + reason + ")";
        case Kind::failed:
            return "erro " + std::to_string(code);
    }
    // Reached only with a value outside the three enumerators, which then reads as ok.
    return "ok";
}

std::string SeekDiagnostics::describe(const std::optional<SeekRecord>& record,
                                      const std::function<std::string(Date)>& formatTime) {
    if (!record) return "último seek: nenhum";
    // An empty formatTime leaves the line ending in "às " with nothing after it.
    return "último seek: " + record->playerName + ", alvo " + PlaybackClock::text(record->target) + " (" +
           SeekScript::number(record->target) + " s), resultado " + record->outcome.label() + ", às " +
           (formatTime ? formatTime(record->at) : std::string());
}

}  // namespace kelo
