/*
 * Implements the Safari source as permanently switched off. The constructor reads the user's
 * stored allowed-host list from the defaults and keeps only the host names. summary() and the
 * diagnostics section report those hosts next to a tab list that stays empty. Each command calls
 * its completion at once.
 */
#include "Kelo/music/SafariMediaSource.hpp"

#include "core/nowplaying/SafariDiagnosis.hpp"
#include "core/nowplaying/SafariHostPolicy.hpp"
#include "core/settings/Defaults.hpp"
#include "core/text/Strings.hpp"

namespace kelo {

namespace {

// Defaults key under which the allowed-host list is stored as text.
constexpr const char* kHostsKey = "kelo.music.safari.hosts";

}  // namespace

SafariSourceStub::SafariSourceStub(const Defaults& defaults) {
    const std::optional<DefaultsValue> stored = defaults.object(kHostsKey);
    // Only a stored string is parsed. A missing value, or one of any other type, falls back to the
    // standard list.
    const SafariHostPolicy policy = stored && stored->holds<std::string>()
                                        ? SafariHostPolicy::parse(*stored->get<std::string>())
                                        : SafariHostPolicy::standard();
    hosts_ = policy.hosts();
}

std::string SafariSourceStub::summary() const {
    // With six allowed hosts this reads "fonte Safari: desligado, 6 host(s) permitido(s), 0 aba(s)
    // listada(s)"; sources_ is never filled, so the tab count stays 0.
    return "fonte Safari: desligado, " + std::to_string(hosts_.size()) + " host(s) permitido(s), " +
           std::to_string(sources_.size()) + " aba(s) listada(s)";
}

DiagnosticsSection SafariSourceStub::diagnosticSection() const {
    DiagnosticsSection section;
    section.title = "Safari (fonte opcional)";
    section.lines = SafariDiagnosis{}.reportLines("");
    section.lines.push_back("Sites permitidos: " + text::join(hosts_, ", "));
    section.lines.push_back("Passo a passo: " + std::string(SafariDiagnosis::automationPath));
    return section;
}

void SafariSourceStub::requestAutomation(std::function<void()> completion) {
    // Runs the completion synchronously without asking for any permission; an empty completion is
    // skipped.
    if (completion) completion();
}

void SafariSourceStub::perform(MediaCommand, const std::string&, std::function<void(MediaControlResult)> completion) {
    if (completion) completion(MediaControlResult::notRunning());
}

}  // namespace kelo
