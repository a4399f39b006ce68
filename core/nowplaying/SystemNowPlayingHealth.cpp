/*
 * Classifies one run of the adapter's get command as a verdict, picks the notice, if any, to show
 * about the system now-playing reader, and gives text for the adapter's self-test exit codes.
 * verdict checks the run's failure fields before it parses any output, so a run that failed to
 * launch, timed out or exited non-zero is never parsed. notice only combines state that callers
 * collect elsewhere: the on/off switch, the stream status, the last verdict, whether a system
 * source exists and the safariJSSeesPlaying flag.
 */
#include "core/nowplaying/SystemNowPlayingHealth.hpp"

#include "core/nowplaying/SystemNowPlayingFeed.hpp"
#include "core/text/NumberText.hpp"

namespace kelo::SystemNowPlayingHealth {

SystemNowPlayingVerdict verdict(const SystemNowPlayingRun& run) {
    // The order sets precedence. A launch error beats a time-out, which beats the exit code, so a
    // run with a launch error, exit -1 and timedOut still reads as launchFailed.
    if (run.launchError) return SystemNowPlayingVerdict::launchFailed(*run.launchError);
    if (run.timedOut) return SystemNowPlayingVerdict::timedOut();
    if (run.exitCode != 0) return SystemNowPlayingVerdict::adapterFailed(run.exitCode);
    // Only a clean exit reaches the parser, and finishedAt is passed as the time of the parsed
    // event.
    const auto event = SystemNowPlayingFeed::parseGet(run.standardOutput, run.finishedAt);
    switch (event.kind) {
        case SystemNowPlayingEvent::Kind::state:
            // As the cases show, appBundleID() names the parent application when the state has a
            // non-empty parent id, and the instance's own id otherwise.
            return SystemNowPlayingVerdict::reading(event.state->appBundleID(), event.state->isPlaying);
        case SystemNowPlayingEvent::Kind::invalid:
            return SystemNowPlayingVerdict::invalidOutput();
        case SystemNowPlayingEvent::Kind::cleared:
            return SystemNowPlayingVerdict::nothingPlaying();
    }
    // This is reached only for a kind outside the three cases, which then reads as invalid output.
    return SystemNowPlayingVerdict::invalidOutput();
}

std::optional<std::string> notice(bool enabled, const SystemNowPlayingStatus& status,
                                  const std::optional<SystemNowPlayingVerdict>& lastVerdict, bool hasSystemSource,
                                  bool safariJSSeesPlaying) {
    // A switched-off reader, or one that already yields a source, shows nothing whatever its
    // status.
    if (!enabled || hasSystemSource) return std::nullopt;
    if (status.isHardFailure()) return std::string(unreadableMessage);
    // Hard failures (retrying, gaveUp) are checked first. filesMissing is next, and it comes
    // before the verdict check, so a missing adapter outranks a timed-out verdict.
    if (status.kind == SystemNowPlayingStatus::Kind::filesMissing) return std::string(filesMissingMessage);
    // Any verdict but reading counts as unreadable, nothingPlaying included, even while the status
    // is receiving.
    if (lastVerdict && !lastVerdict->isReading()) return std::string(unreadableMessage);
    // When no verdict says otherwise, the flag alone is enough for the notice, as with status
    // starting and no verdict.
    if (safariJSSeesPlaying) return std::string(unreadableMessage);
    return std::nullopt;
}

// Codes 0 to 4 get fixed lines. Any other code, negative ones included, gets its own formatted
// number followed by a fixed out-of-table tail, so -2 gives "-2 = …".
std::string testExitText(std::int32_t code) {
    switch (code) {
        case 0:
            return "0 = o cliente de teste foi lido pelo adaptador";
        case 1:
            return "1 = o cliente de teste não foi encontrado (o app não embute esse cliente; o `test` não se aplica "
                   "ao app)";
        case 2:
            return "2 = falha ao abrir o cliente de teste";
        case 3:
            return "3 = o cliente de teste não sinalizou a tempo";
        case 4:
            return "4 = o cliente de teste rodou e o get veio vazio (pode ser falso negativo; causa NÃO confirmada)";
        default:
            return text::formatInteger(code) + " = código fora da tabela da v0.7.7";
    }
}

}  // namespace kelo::SystemNowPlayingHealth
