/*
 * Decides which connected displays get a panel and builds the display picker's entries from a
 * saved preference. `KeloDisplayTargetResolver::resolve` turns the preference and the current
 * display list into ascending indices, plus a notice and an `honored` flag whenever it falls back
 * to every display. `KeloDisplayMenu::items` lists the picker rows and uses `choice` to find the
 * selected row. `applying` turns a picked row back into a preference. Both sides search the same
 * display vector by `id` through the shared helpers in the anonymous namespace, so their answers
 * stay consistent.
 */
#include "core/shell/KeloDisplayTargeting.hpp"

#include "core/text/NumberText.hpp"

#include <algorithm>
#include <map>

namespace kelo {

std::optional<std::string> KeloDisplayNotice::message() const {
    switch (kind) {
        case Kind::none:
            return std::nullopt;
        case Kind::noBuiltInDisplay:
            return "Não há tela embutida conectada (Mac sem tela própria ou tampa fechada); mostrando em todas as "
                   "telas.";
        case Kind::noExternalDisplay:
            return "Nenhum monitor externo está conectado; mostrando em todas as telas.";
        case Kind::chosenDisplayMissing:
            // An empty name gets the same generic text as a missing one, so a message never shows
            // empty parentheses.
            if (name && !name->empty()) {
                return "A tela escolhida (" + *name +
                       ") não está conectada; mostrando em todas as telas. A escolha continua salva.";
            }
            return "A tela escolhida não está conectada; mostrando em todas as telas.";
    }
    // Reached only for a `kind` value outside the enumerators.
    return std::nullopt;
}

namespace {

// Returns 0..size-1 in order; this is the fallback result for every mode that cannot be met.
std::vector<int> everyIndex(const std::vector<KeloDisplayDescriptor>& displays) {
    std::vector<int> all(displays.size());
    for (std::size_t i = 0; i < displays.size(); ++i) all[i] = static_cast<int>(i);
    return all;
}

// Returns the first display whose `id` equals the key, so duplicate ids resolve to the earliest
// one. A missing key or an id that is not present gives null.
const KeloDisplayDescriptor* displayWithID(const std::vector<KeloDisplayDescriptor>& displays,
                                           const std::optional<std::string>& id) {
    if (!id) return nullptr;
    const auto it = std::find_if(displays.begin(), displays.end(), [&](const auto& d) { return d.id == *id; });
    return it == displays.end() ? nullptr : &*it;
}

// Pointers refer into `displays` and are only valid while that vector is unchanged.
std::vector<const KeloDisplayDescriptor*> ofKind(const std::vector<KeloDisplayDescriptor>& displays, bool builtIn) {
    std::vector<const KeloDisplayDescriptor*> out;
    for (const auto& d : displays) {
        if (d.isBuiltIn == builtIn) out.push_back(&d);
    }
    return out;
}

}  // namespace

namespace KeloDisplayTargetResolver {

KeloDisplayDecision resolve(const std::vector<KeloDisplayDescriptor>& displays,
                            const KeloDisplayPreference& preference) {
    // With no displays the result is the default decision: no indices, no notice, honored. This
    // check comes before the mode, so even an unmet built-in choice raises no notice.
    if (displays.empty()) return {};
    switch (preference.mode) {
        case KeloDisplayMode::all:
            return {everyIndex(displays), KeloDisplayNotice::none(), true};
        case KeloDisplayMode::builtIn:
        case KeloDisplayMode::external: {
            const bool wantBuiltIn = preference.mode == KeloDisplayMode::builtIn;
            std::vector<int> matching;
            for (std::size_t i = 0; i < displays.size(); ++i) {
                if (displays[i].isBuiltIn == wantBuiltIn) matching.push_back(static_cast<int>(i));
            }
            // No display of the wanted kind, for example a built-in choice with only an external
            // connected. Every display gets a panel and the notice names the missing kind.
            if (matching.empty()) {
                return {everyIndex(displays),
                        wantBuiltIn ? KeloDisplayNotice::noBuiltInDisplay() : KeloDisplayNotice::noExternalDisplay(),
                        false};
            }
            return {matching, KeloDisplayNotice::none(), true};
        }
        case KeloDisplayMode::specific:
            if (const auto* target = displayWithID(displays, preference.targetID)) {
                // The pointer difference recovers the index of the found descriptor, giving a
                // single-element result.
                return {{static_cast<int>(target - displays.data())}, KeloDisplayNotice::none(), true};
            }
            // This covers both an absent display and a missing `targetID`; the notice carries
            // `targetName`, which may itself be empty.
            return {everyIndex(displays), KeloDisplayNotice::chosenDisplayMissing(preference.targetName), false};
    }
    // Only reached for a mode value outside the enumerators; it behaves like `all`.
    return {everyIndex(displays), KeloDisplayNotice::none(), true};
}

std::string modeLabel(KeloDisplayMode mode) {
    switch (mode) {
        case KeloDisplayMode::all:
            return "todas";
        case KeloDisplayMode::builtIn:
            return "embutida";
        case KeloDisplayMode::external:
            return "externas";
        case KeloDisplayMode::specific:
            return "específica";
    }
    return "todas";
}

// Runs `resolve` again so the count of active screens matches what is actually shown. For two
// displays with a specific target that is not present, the line reads active 2/2, chosen "ausente
// (name)", plus the fallback suffix.
std::string diagnosticLine(const std::vector<KeloDisplayDescriptor>& displays,
                           const KeloDisplayPreference& preference) {
    const KeloDisplayDecision decision = resolve(displays, preference);
    std::string chosen = "—";
    // The chosen-display field stays a dash for every mode other than specific, even when a target
    // is remembered.
    if (preference.mode == KeloDisplayMode::specific) {
        const std::string name = preference.targetName.value_or("sem nome");
        chosen = displayWithID(displays, preference.targetID) ? name : "ausente (" + name + ")";
    }
    std::string line = "Mostrar em=" + modeLabel(preference.mode) + ", telas ativas=" +
                       text::formatInteger(static_cast<std::int64_t>(decision.activeIndices.size())) + "/" +
                       text::formatInteger(static_cast<std::int64_t>(displays.size())) + ", tela escolhida=" + chosen;
    if (!decision.honored) line += ", caiu para todas";
    return line;
}

}  // namespace KeloDisplayTargetResolver

namespace KeloDisplayMenu {

namespace {

// "Só em: name", numbered "(k)" when the name repeats within the group.
void appendGroup(std::vector<KeloDisplayMenuItem>& items, const std::vector<const KeloDisplayDescriptor*>& group) {
    // Names are counted in a first pass so that only repeated names get a number. For names N, N,
    // M the titles are "N (1)", "N (2)" and plain "M".
    std::map<std::string, int> total;
    for (const auto* d : group) ++total[d->name];
    std::map<std::string, int> seen;
    for (const auto* d : group) {
        std::string title = "Só em: " + d->name;
        if (total[d->name] > 1) title += " (" + text::formatInteger(++seen[d->name]) + ")";
        items.push_back({KeloDisplayChoice::screen(d->id), std::move(title)});
    }
}

}  // namespace

// A specific target that is present and is the only display of its kind collapses to that kind's
// group entry, because the picker shows no per-display row for a lone display. An absent target
// keeps its screen key.
KeloDisplayChoice choice(const KeloDisplayPreference& preference, const std::vector<KeloDisplayDescriptor>& displays) {
    switch (preference.mode) {
        case KeloDisplayMode::all:
            return KeloDisplayChoice::all();
        case KeloDisplayMode::builtIn:
            return KeloDisplayChoice::builtIn();
        case KeloDisplayMode::external:
            return KeloDisplayChoice::external();
        case KeloDisplayMode::specific:
            break;
    }
    // Specific mode without a target shows as "all", matching `resolve`, which falls back to every
    // display in that case.
    if (!preference.targetID) return KeloDisplayChoice::all();
    if (const auto* target = displayWithID(displays, preference.targetID)) {
        if (ofKind(displays, target->isBuiltIn).size() == 1) {
            return target->isBuiltIn ? KeloDisplayChoice::builtIn() : KeloDisplayChoice::external();
        }
    }
    return KeloDisplayChoice::screen(*preference.targetID);
}

// Without a display list there is no collapsing: a specific target always maps to its screen key.
KeloDisplayChoice choice(const KeloDisplayPreference& preference) {
    switch (preference.mode) {
        case KeloDisplayMode::all:
            return KeloDisplayChoice::all();
        case KeloDisplayMode::builtIn:
            return KeloDisplayChoice::builtIn();
        case KeloDisplayMode::external:
            return KeloDisplayChoice::external();
        case KeloDisplayMode::specific:
            break;
    }
    return preference.targetID ? KeloDisplayChoice::screen(*preference.targetID) : KeloDisplayChoice::all();
}

std::vector<KeloDisplayMenuItem> items(const std::vector<KeloDisplayDescriptor>& displays,
                                       const KeloDisplayPreference& preference) {
    const KeloDisplayChoice current = choice(preference, displays);
    const auto builtIns = ofKind(displays, true);
    const auto externals = ofKind(displays, false);

    std::vector<KeloDisplayMenuItem> items;
    items.push_back({KeloDisplayChoice::all(), "Todas as telas"});
    // The group row also appears when it is the current choice but no display of that kind is
    // connected, so the selected entry still has a row.
    if (!builtIns.empty() || current.kind == KeloDisplayChoice::Kind::builtIn) {
        items.push_back({KeloDisplayChoice::builtIn(), "Só no MacBook (tela embutida)"});
    }
    if (!externals.empty() || current.kind == KeloDisplayChoice::Kind::external) {
        std::string title = "Só no monitor externo";
        // The external group title names the monitor when there is exactly one, and switches to
        // the plural form when there are two or more.
        if (externals.size() == 1) title = "Só no monitor externo (" + externals.front()->name + ")";
        if (externals.size() >= 2) title = "Só nos monitores externos (todos)";
        items.push_back({KeloDisplayChoice::external(), std::move(title)});
    }
    // Per-display rows only exist for kinds with at least two displays; a lone display is reached
    // through its group row.
    if (builtIns.size() >= 2) appendGroup(items, builtIns);
    if (externals.size() >= 2) appendGroup(items, externals);
    // A screen choice with no matching row means the target is not connected. An extra row keeps
    // it selectable, labelled with the saved name or a default and a disconnected suffix.
    if (current.kind == KeloDisplayChoice::Kind::screen &&
        std::none_of(items.begin(), items.end(), [&](const auto& item) { return item.choice == current; })) {
        items.push_back({current, "Só em: " + preference.targetName.value_or("tela salva") + " (desconectada)"});
    }
    return items;
}

// Starts from a copy, so group picks change only `mode` and keep the remembered target and name
// for a later screen pick.
KeloDisplayPreference applying(const KeloDisplayChoice& picked, const KeloDisplayPreference& preference,
                               const std::vector<KeloDisplayDescriptor>& displays) {
    KeloDisplayPreference result = preference;
    switch (picked.kind) {
        case KeloDisplayChoice::Kind::all:
            result.mode = KeloDisplayMode::all;
            break;
        case KeloDisplayChoice::Kind::builtIn:
            result.mode = KeloDisplayMode::builtIn;
            break;
        case KeloDisplayChoice::Kind::external:
            result.mode = KeloDisplayMode::external;
            break;
        case KeloDisplayChoice::Kind::screen:
            result.mode = KeloDisplayMode::specific;
            result.targetID = picked.key;
            // The name is refreshed only when the picked key is connected; otherwise the previous
            // `targetName` stays.
            if (const auto* display = displayWithID(displays, picked.key)) result.targetName = display->name;
            break;
    }
    return result;
}

}  // namespace KeloDisplayMenu

}  // namespace kelo

// Non-screen choices hash by their kind alone; a screen choice also mixes in its key, so equal
// choices always hash equally.
std::size_t std::hash<kelo::KeloDisplayChoice>::operator()(const kelo::KeloDisplayChoice& choice) const noexcept {
    // The case number, then the key of a screen entry.
    std::size_t seed = static_cast<std::size_t>(choice.kind);
    if (choice.kind == kelo::KeloDisplayChoice::Kind::screen) {
        seed ^= std::hash<std::string>{}(choice.key) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}
