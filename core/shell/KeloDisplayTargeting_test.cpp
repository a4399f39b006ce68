/*
 * Table-driven tests for display targeting: resolver decisions and fallbacks, notice texts, the
 * diagnostic line, picker rows, the selected choice, applying picks, and hashing of choices. The
 * helpers build descriptors and preferences briefly, and most tests loop over a case table,
 * streaming the case name with each failure. The shared laptop-and-monitor fixture puts the
 * built-in main screen at index 0 and the external at index 1, so expected indices refer to those
 * positions.
 */
#include "core/shell/KeloDisplayTargeting.hpp"

#include <gtest/gtest.h>
#include <unordered_set>

namespace kelo {
namespace {

using Mode = KeloDisplayMode;
using Choice = KeloDisplayChoice;

// A built-in descriptor with `hasNotch` false; `main` sets `isMain`.
KeloDisplayDescriptor builtIn(std::string id, std::string name, bool main = false) {
    return {std::move(id), std::move(name), true, main, false};
}
// The same as `builtIn` but with `isBuiltIn` false.
KeloDisplayDescriptor external(std::string id, std::string name, bool main = false) {
    return {std::move(id), std::move(name), false, main, false};
}
// Omitted id and name stay empty, which exercises the paths for a missing target and a missing
// name.
KeloDisplayPreference pref(Mode mode, std::optional<std::string> id = std::nullopt,
                           std::optional<std::string> name = std::nullopt) {
    return {mode, std::move(id), std::move(name)};
}

// Index 0 is the built-in main screen and index 1 the external monitor.
const std::vector<KeloDisplayDescriptor> kLaptopAndMonitor = {builtIn("B", "Tela embutida", true),
                                                              external("E", "DELL U2720Q")};

TEST(KeloDisplayTargetResolverTest, Decisions) {
    struct Case {
        const char* name;
        std::vector<KeloDisplayDescriptor> displays;
        KeloDisplayPreference preference;
        KeloDisplayDecision expected;
    };
    // Only one external display: the built-in choice cannot be met and falls back to index 0 with
    // a notice.
    const std::vector<KeloDisplayDescriptor> lidClosed = {external("E", "DELL U2720Q", true)};
    // The "no displays" case uses a built-in preference to show that an empty list returns before
    // the mode is checked, so there is no notice. "Specific without target" expects the
    // missing-display notice with no name.
    const Case cases[] = {
        {"no displays", {}, pref(Mode::builtIn), {{}, KeloDisplayNotice::none(), true}},
        {"all", kLaptopAndMonitor, pref(Mode::all), {{0, 1}, KeloDisplayNotice::none(), true}},
        {"built-in", kLaptopAndMonitor, pref(Mode::builtIn), {{0}, KeloDisplayNotice::none(), true}},
        {"external", kLaptopAndMonitor, pref(Mode::external), {{1}, KeloDisplayNotice::none(), true}},
        {"built-in with the lid closed",
         lidClosed,
         pref(Mode::builtIn),
         {{0}, KeloDisplayNotice::noBuiltInDisplay(), false}},
        {"external without a monitor",
         {builtIn("B", "Tela embutida", true)},
         pref(Mode::external),
         {{0}, KeloDisplayNotice::noExternalDisplay(), false}},
        {"specific present",
         kLaptopAndMonitor,
         pref(Mode::specific, "E", "DELL"),
         {{1}, KeloDisplayNotice::none(), true}},
        {"specific absent",
         kLaptopAndMonitor,
         pref(Mode::specific, "K", "LG"),
         {{0, 1}, KeloDisplayNotice::chosenDisplayMissing("LG"), false}},
        {"specific without target",
         kLaptopAndMonitor,
         pref(Mode::specific),
         {{0, 1}, KeloDisplayNotice::chosenDisplayMissing(std::nullopt), false}},
    };
    // Each case name is streamed into the failure message, so a failing row can be identified.
    for (const auto& c : cases) {
        EXPECT_EQ(KeloDisplayTargetResolver::resolve(c.displays, c.preference), c.expected) << c.name;
    }
}

// Id "T" appears at indices 1 and 2; `resolve` picks index 1. Display names play no part in
// matching.
TEST(KeloDisplayTargetResolverTest, SpecificPicksTheFirstMatch) {
    const std::vector<KeloDisplayDescriptor> twins = {external("A", "X"), external("T", "X"), external("T", "Y")};
    EXPECT_EQ(KeloDisplayTargetResolver::resolve(twins, pref(Mode::specific, "T")).activeIndices, std::vector<int>{1});
}

TEST(KeloDisplayTargetResolverTest, NoticeMessages) {
    EXPECT_EQ(KeloDisplayNotice::none().message(), std::nullopt);
    EXPECT_EQ(KeloDisplayNotice::noBuiltInDisplay().message(),
              "Não há tela embutida conectada (Mac sem tela própria ou tampa fechada); mostrando em todas as telas.");
    EXPECT_EQ(KeloDisplayNotice::noExternalDisplay().message(),
              "Nenhum monitor externo está conectado; mostrando em todas as telas.");
    EXPECT_EQ(
        KeloDisplayNotice::chosenDisplayMissing("LG HDR 4K").message(),
        "A tela escolhida (LG HDR 4K) não está conectada; mostrando em todas as telas. A escolha continua salva.");
    // An empty name produces the same generic text as no name.
    EXPECT_EQ(KeloDisplayNotice::chosenDisplayMissing("").message(),
              "A tela escolhida não está conectada; mostrando em todas as telas.");
    EXPECT_EQ(KeloDisplayNotice::chosenDisplayMissing(std::nullopt).message(),
              "A tela escolhida não está conectada; mostrando em todas as telas.");
}

// With one display and an unmet built-in choice, the line shows 1/1 because the fallback covers
// every display. The fallback suffix still appears.
TEST(KeloDisplayTargetResolverTest, DiagnosticLine) {
    const std::vector<KeloDisplayDescriptor> lidClosed = {external("E", "DELL U2720Q", true)};
    EXPECT_EQ(KeloDisplayTargetResolver::diagnosticLine(lidClosed, pref(Mode::builtIn)),
              "Mostrar em=embutida, telas ativas=1/1, tela escolhida=—, caiu para todas");
    EXPECT_EQ(KeloDisplayTargetResolver::diagnosticLine(kLaptopAndMonitor, pref(Mode::specific, "E", "DELL")),
              "Mostrar em=específica, telas ativas=1/2, tela escolhida=DELL");
    EXPECT_EQ(KeloDisplayTargetResolver::diagnosticLine(kLaptopAndMonitor, pref(Mode::specific, "K", "LG")),
              "Mostrar em=específica, telas ativas=2/2, tela escolhida=ausente (LG), caiu para todas");
    // With no saved name the chosen field falls back to "sem nome".
    EXPECT_EQ(KeloDisplayTargetResolver::diagnosticLine(kLaptopAndMonitor, pref(Mode::specific, "K")),
              "Mostrar em=específica, telas ativas=2/2, tela escolhida=ausente (sem nome), caiu para todas");
    // In mode all a remembered target is ignored: the chosen field shows a dash.
    EXPECT_EQ(KeloDisplayTargetResolver::diagnosticLine(kLaptopAndMonitor, pref(Mode::all, "E", "DELL")),
              "Mostrar em=todas, telas ativas=2/2, tela escolhida=—");
    EXPECT_EQ(KeloDisplayTargetResolver::modeLabel(Mode::external), "externas");
}

// Compares menus by their titles only; the choices are checked separately.
std::vector<std::string> titles(const std::vector<KeloDisplayMenuItem>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item.title);
    return out;
}

TEST(KeloDisplayMenuTest, Entries) {
    struct Case {
        const char* name;
        std::vector<KeloDisplayDescriptor> displays;
        KeloDisplayPreference preference;
        std::vector<std::string> titles;
    };
    // With no displays, a chosen group still gets its row, and the external title stays unnamed.
    // Externals N, N and M collapse into the plural group row followed by numbered per-display
    // rows. Two built-ins keep the fixed built-in group title but still get their own rows.
    const Case cases[] = {
        {"no displays", {}, pref(Mode::all), {"Todas as telas"}},
        {"no displays, built-in chosen", {}, pref(Mode::builtIn), {"Todas as telas", "Só no MacBook (tela embutida)"}},
        {"no displays, external chosen", {}, pref(Mode::external), {"Todas as telas", "Só no monitor externo"}},
        {"laptop and monitor",
         kLaptopAndMonitor,
         pref(Mode::all),
         {"Todas as telas", "Só no MacBook (tela embutida)", "Só no monitor externo (DELL U2720Q)"}},
        {"unplugged choice",
         kLaptopAndMonitor,
         pref(Mode::specific, "K", "LG"),
         {"Todas as telas", "Só no MacBook (tela embutida)", "Só no monitor externo (DELL U2720Q)",
          "Só em: LG (desconectada)"}},
        {"unplugged choice without name",
         kLaptopAndMonitor,
         pref(Mode::specific, "K"),
         {"Todas as telas", "Só no MacBook (tela embutida)", "Só no monitor externo (DELL U2720Q)",
          "Só em: tela salva (desconectada)"}},
        {"three externals, two sharing a name",
         {external("N1", "N"), external("N2", "N"), external("M", "M")},
         pref(Mode::all),
         {"Todas as telas", "Só nos monitores externos (todos)", "Só em: N (1)", "Só em: N (2)", "Só em: M"}},
        {"two built-ins and two externals",
         {builtIn("B1", "A"), builtIn("B2", "B"), external("E1", "E"), external("E2", "F")},
         pref(Mode::all),
         {"Todas as telas", "Só no MacBook (tela embutida)", "Só nos monitores externos (todos)", "Só em: A",
          "Só em: B", "Só em: E", "Só em: F"}},
    };
    for (const auto& c : cases) EXPECT_EQ(titles(KeloDisplayMenu::items(c.displays, c.preference)), c.titles) << c.name;

    // The appended row for the disconnected target carries its screen key, so picking it reapplies
    // the same target.
    const auto unplugged = KeloDisplayMenu::items(kLaptopAndMonitor, pref(Mode::specific, "K", "LG"));
    EXPECT_EQ(unplugged.back().choice, Choice::screen("K"));
}

TEST(KeloDisplayMenuTest, CurrentChoice) {
    struct Case {
        const char* name;
        std::vector<KeloDisplayDescriptor> displays;
        KeloDisplayPreference preference;
        Choice expected;
    };
    // Two externals prevent collapsing, so E2 stays a screen choice.
    const std::vector<KeloDisplayDescriptor> twoExternals = {builtIn("B", "Tela"), external("E1", "N"),
                                                             external("E2", "N")};
    // A lone present target collapses to its group; an absent target "K" keeps its screen key.
    const Case cases[] = {
        {"all", kLaptopAndMonitor, pref(Mode::all, "E"), Choice::all()},
        {"specific without target", kLaptopAndMonitor, pref(Mode::specific), Choice::all()},
        {"the only external", kLaptopAndMonitor, pref(Mode::specific, "E"), Choice::external()},
        {"the only built-in", kLaptopAndMonitor, pref(Mode::specific, "B"), Choice::builtIn()},
        {"one of two externals", twoExternals, pref(Mode::specific, "E2"), Choice::screen("E2")},
        {"absent", kLaptopAndMonitor, pref(Mode::specific, "K"), Choice::screen("K")},
    };
    for (const auto& c : cases) EXPECT_EQ(KeloDisplayMenu::choice(c.preference, c.displays), c.expected) << c.name;

    // The overload without displays never collapses, so "E" stays a screen choice.
    EXPECT_EQ(KeloDisplayMenu::choice(pref(Mode::specific, "E")), Choice::screen("E"));
    EXPECT_EQ(KeloDisplayMenu::choice(pref(Mode::specific)), Choice::all());
    EXPECT_EQ(KeloDisplayMenu::choice(pref(Mode::external, "E")), Choice::external());

    // The picker marks the group entry of the only external monitor.
    const auto items = KeloDisplayMenu::items(kLaptopAndMonitor, pref(Mode::specific, "E", "DELL U2720Q"));
    // Three rows, because the only external has no row of its own; row 2 is the external group,
    // which `choice` selects.
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2].choice, KeloDisplayMenu::choice(pref(Mode::specific, "E"), kLaptopAndMonitor));
}

// Pick a screen, then a group, then the same screen again; the remembered target and name survive
// the group pick.
TEST(KeloDisplayMenuTest, ApplyingAPick) {
    const auto twoExternals = std::vector<KeloDisplayDescriptor>{external("E1", "N"), external("E2", "Other")};
    const KeloDisplayPreference specific =
        KeloDisplayMenu::applying(Choice::screen("E2"), pref(Mode::all), twoExternals);
    EXPECT_EQ(specific, pref(Mode::specific, "E2", "Other"));

    // A group pick remembers the target; the per-display entry restores it.
    const KeloDisplayPreference all = KeloDisplayMenu::applying(Choice::all(), specific, twoExternals);
    EXPECT_EQ(all, pref(Mode::all, "E2", "Other"));
    EXPECT_EQ(KeloDisplayMenu::applying(Choice::screen("E2"), all, twoExternals), specific);
    EXPECT_EQ(KeloDisplayMenu::applying(Choice::builtIn(), specific, twoExternals), pref(Mode::builtIn, "E2", "Other"));

    // An absent key keeps the previous name.
    EXPECT_EQ(KeloDisplayMenu::applying(Choice::screen("gone"), specific, twoExternals),
              pref(Mode::specific, "gone", "Other"));
}

// The duplicate `screen("a")` collapses, leaving 5 elements; all and built-in must hash
// differently since both have empty keys.
TEST(KeloDisplayMenuTest, ChoicesHashByCaseAndKey) {
    std::unordered_set<Choice> set = {Choice::all(),       Choice::builtIn(),   Choice::external(),
                                      Choice::screen("a"), Choice::screen("b"), Choice::screen("a")};
    EXPECT_EQ(set.size(), 5u);
    EXPECT_NE(std::hash<Choice>{}(Choice::all()), std::hash<Choice>{}(Choice::builtIn()));
}

}  // namespace
}  // namespace kelo
