/*
 * Table-driven tests pin down the panel blockers, the debug number and rectangle text, the
 * one-line screen summary and the multi-line diagnostics block. Each blocker case starts from a
 * healthy panel and changes a field or two, so the expected list shows exactly which check fires
 * and in what order. The formatter tests compare whole strings, so any change to wording or
 * spacing in the formatters must be mirrored here.
 */
#include "core/shell/PillDiagnostics.hpp"
#include "core/shell/PillGuard.hpp"
#include "core/shell/ScreenDebugFormatter.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

using Blockers = std::vector<std::string>;
// Infinities of either sign and NaN all print as a dash in the number cases below.
constexpr double kInfiniteValue = std::numeric_limits<double>::infinity();
constexpr double kNaNValue = std::numeric_limits<double>::quiet_NaN();
// Shared expected messages must match the guard's literals character for character.
const std::string kNotOrdered = "painel ainda não foi ordenado à frente";
const std::string kByUser = "oculto pelo usuário (Ocultar agora)";

// A created, placed, visible panel.
PillGuardInput healthy() {
    // The panel is created with a 192 × 32 closed frame whose top edge, 950 + 32 = 982, meets the
    // screen's top. It is ordered front and nothing hides it.
    return {true, Rect{660, 950, 192, 32}, Rect{0, 0, 1512, 982}, true, false, false, false, false};
}

TEST(PillGuardTest, Blockers) {
    struct Case {
        const char* name;
        PillGuardInput input;
        Blockers expected;
    };
    // Cases are copied in as built, so changing a local input afterwards builds the next case
    // without touching earlier ones.
    std::vector<Case> cases;
    cases.push_back({"nothing blocks", healthy(), {}});
    {
        auto in = healthy();
        in.orderedFront = false;
        cases.push_back({"not ordered front", in, {kNotOrdered}});
        // Any other blocker suppresses the not-ordered message, so only the user reason remains.
        in.hiddenByUser = true;
        cases.push_back({"hidden by the user drops the ordering blocker", in, {kByUser}});
    }
    // Without a panel only the creation message appears, and the missing frame is not reported
    // too.
    cases.push_back({"no panel, no frame",
                     {false, std::nullopt, Rect{0, 0, 1512, 982}, false, false, false, false, false},
                     {"o painel desta tela não foi criado"}});
    {
        auto in = healthy();
        in.collapsedFrame.reset();
        cases.push_back({"panel without a frame", in, {"frame recolhido não calculado"}});
    }
    {
        auto in = healthy();
        // The top edge lands at 950.5 + 32 = 982.5, exactly the 0.5 tolerance past 982, so it
        // still counts as inside.
        in.collapsedFrame = Rect{660, 950.5, 192, 32};
        cases.push_back({"half a point above passes", in, {}});
        // 950.6 + 32 = 982.6 is 0.6 past the screen's top, beyond the tolerance.
        in.collapsedFrame = Rect{660, 950.6, 192, 32};
        cases.push_back({"0.6 above is outside", in, {"frame recolhido fora do frame da tela"}});
        // Zero height with a y of 990 beyond the 982 top shows that the size message comes before
        // the outside one.
        in.collapsedFrame = Rect{660, 990, 192, 0};
        cases.push_back({"zero height and outside: size first",
                         in,
                         {"tamanho recolhido zero ou negativo", "frame recolhido fora do frame da tela"}});
        // A NaN x fails every comparison, so the inside test comes out false.
        in.collapsedFrame = Rect{kNaNValue, 950, 192, 32};
        cases.push_back({"a NaN edge counts as outside", in, {"frame recolhido fora do frame da tela"}});
    }
    {
        auto in = healthy();
        in.hiddenByFullScreen = true;
        cases.push_back({"full screen without the preference", in, {}});
        in.hideInFullScreenPref = true;
        cases.push_back({"full screen with the preference",
                         in,
                         {"oculto: o app da frente parece estar em tela cheia nesta tela (opção \"ocultar em tela "
                          "cheia\")"}});
    }
    {
        auto in = healthy();
        in.hiddenByMissionControl = true;
        in.hiddenByUser = true;
        in.orderedFront = false;
        // Ordered front is off here, yet the ordering message is absent because other blockers
        // already exist; user hiding precedes Mission Control.
        cases.push_back({"user and mission control, in order",
                         in,
                         {kByUser, "oculto: Mission Control aberto (volta sozinha ao fechar)"}});
    }
    // The case name is streamed into failures to tell which row broke.
    for (const auto& c : cases) EXPECT_EQ(PillGuard::blockers(c.input), c.expected) << c.name;
}

TEST(ScreenDebugFormatterTest, Numbers) {
    struct Case {
        double value;
        const char* text;
    };
    // Whole values print without decimals, and values with a fraction keep one decimal even when
    // it rounds to zero (0.04 gives 0.0). -0.0 prints as 0, and 1e20 prints in full rather than in
    // exponent form.
    const Case cases[] = {
        {2.0, "2"},
        {32, "32"},
        {-1920, "-1920"},
        {24.5, "24.5"},
        {1.26, "1.3"},
        {-0.0, "0"},
        {0.04, "0.0"},
        {-2.25, "-2.2"},
        {1e18, "1000000000000000000"},
        {1e20, "100000000000000000000"},
        {kInfiniteValue, "—"},
        {-kInfiniteValue, "—"},
        {kNaNValue, "—"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenDebugFormatter::number(c.value), c.text) << c.value;
}

TEST(ScreenDebugFormatterTest, Rectangles) {
    EXPECT_EQ(ScreenDebugFormatter::rectText({0, 950, 1512, 32}), "x=0 y=950 1512x32");
    EXPECT_EQ(ScreenDebugFormatter::rectText({-1920, 0, 1920, 1080}), "x=-1920 y=0 1920x1080");
    EXPECT_EQ(ScreenDebugFormatter::rectText({663.5, 958, 185, 24}), "x=663.5 y=958 185x24");
    // Negative sizes read standardised; a null rectangle still prints.
    EXPECT_EQ(ScreenDebugFormatter::rectText({10, 10, -10, -10}), "x=0 y=0 10x10");
    EXPECT_EQ(ScreenDebugFormatter::rectText(Rect::null()), "x=— y=— 0x0");
}

// An external screen without a notch that asked for the notch style and fell back, with its panel
// shown but not visible and hidden by the user.
ScreenDebugSnapshot externalSnapshot() {
    ScreenDebugSnapshot s;
    s.name = "DELL U2720Q";
    s.frame = {1512, 0, 1920, 1080};
    s.visibleFrame = {1512, 0, 1920, 1056};
    s.safeAreaTop = 0;
    s.scale = 2;
    s.hasNotch = false;
    s.effectiveStyle = ShellStyle::notch;
    s.isNotchFallback = true;
    s.panelExists = true;
    s.panelShown = true;
    s.panelVisible = false;
    s.panelFrame = Rect{2379.5, 1056, 185, 24};
    s.hiddenByFullScreen = false;
    s.hiddenByUser = true;
    return s;
}

TEST(ScreenDebugFormatterTest, OneLinePerScreen) {
    // The whole line is compared, so field order and the sim/não wording are fixed; no activation
    // zone is set, so that field prints a dash.
    EXPECT_EQ(ScreenDebugFormatter::line(externalSnapshot()),
              "DELL U2720Q: sem notch; modo efetivo notch (notch pedido, mas a tela não tem: usando fallback); "
              "frame x=1512 y=0 1920x1080; área visível x=1512 y=0 1920x1056; safeArea.top 0; escala 2x; "
              "painel existe: sim; painel mostrado: sim; janela visível: não; frame do painel x=2379.5 y=1056 185x24; "
              "zona de ativação —; oculto por tela cheia: não; oculto pelo usuário: sim");
    ScreenDebugSnapshot pill = externalSnapshot();
    pill.effectiveStyle = ShellStyle::pill;
    pill.isNotchFallback = false;
    pill.hasNotch = true;
    // Only the prefix is checked: rfind at position 0 tests that the line starts with it, showing
    // that the pill wording carries no fallback note.
    EXPECT_EQ(ScreenDebugFormatter::line(pill).rfind("DELL U2720Q: com notch; modo efetivo pílula; frame ", 0), 0u);
}

// A built-in notched screen with every field set and no blockers, the baseline for the block
// tests.
PillScreenDiagnostics builtInDiagnostics() {
    PillScreenDiagnostics d;
    d.displayID = 1;
    d.name = "Tela embutida";
    d.frame = {0, 0, 1512, 982};
    d.visibleFrame = {0, 0, 1512, 950};
    d.safeInsetTop = 32;
    d.scale = 2;
    d.hasNotch = true;
    d.effectiveStyle = ShellStyle::notch;
    d.styleReason = "automático: notch detectado → notch";
    d.panelCreated = true;
    d.levelRaw = 27;
    d.collectionBehavior = "todas as áreas";
    d.panelFrame = Rect{654, 950, 204, 32};
    d.collapsedFrame = Rect{654, 950, 204, 32};
    d.expandedFrame = Rect{477, 662, 558, 320};
    d.hoverZone = Rect{648, 948, 216, 35};
    d.orderedFront = true;
    d.windowVisible = true;
    d.occlusionVisible = true;
    d.lastHover = "nenhum";
    d.recreateCount = 2;
    return d;
}

TEST(PillDiagnosticsFormatterTest, EightLinesWithoutMenuBarText) {
    // With the menu-bar text empty and all optionals present, the block is eight lines.
    EXPECT_EQ(PillDiagnosticsFormatter::lines(builtInDiagnostics()),
              (Blockers{
                  "Tela Tela embutida (displayID 1): com notch, escala 2x",
                  "  frame x=0 y=0 1512x982; área visível x=0 y=0 1512x950; safeAreaInsets top 32 esq 0 base 0 dir 0",
                  "  modo efetivo: Notch — automático: notch detectado → notch",
                  "  painel criado: sim; nível 27; collectionBehavior todas as áreas",
                  "  frame recolhido x=654 y=950 204x32; expandido x=477 y=662 558x320; zona de hover x=648 y=948 "
                  "216x35",
                  "  janela agora x=654 y=950 204x32; ordenada à frente: sim; isVisible: sim; oclusão: visível",
                  "  último hover: nenhum; painéis recriados: 2 vez(es)",
                  "  o que bloqueia a criação/exibição: nada encontrado",
              }));
}

TEST(PillDiagnosticsFormatterTest, MissingValuesAndMenuBarLine) {
    PillScreenDiagnostics d = builtInDiagnostics();
    d.displayID.reset();
    d.effectiveStyle = ShellStyle::pill;
    d.panelCreated = false;
    d.levelRaw.reset();
    d.panelFrame.reset();
    d.collapsedFrame.reset();
    d.expandedFrame.reset();
    d.hoverZone.reset();
    d.occlusionVisible.reset();
    d.blockers = {"o painel desta tela não foi criado", kByUser};
    d.menuBarText = "24 pt (visibleFrame)";
    const Blockers lines = PillDiagnosticsFormatter::lines(d);
    // Setting menu-bar text adds its line at index 2 and shifts later lines down by one, nine in
    // total.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Tela Tela embutida (displayID desconhecido): com notch, escala 2x");
    EXPECT_EQ(lines[2], "  barra de menus: 24 pt (visibleFrame)");
    // The style label follows effectiveStyle while the reason text prints unchanged, even though
    // it names the notch.
    EXPECT_EQ(lines[3], "  modo efetivo: Pílula — automático: notch detectado → notch");
    EXPECT_EQ(lines[4], "  painel criado: não; nível —; collectionBehavior todas as áreas");
    EXPECT_EQ(lines[5], "  frame recolhido —; expandido —; zona de hover —");
    EXPECT_EQ(lines[6], "  janela agora —; ordenada à frente: sim; isVisible: sim; oclusão: desconhecida");
    EXPECT_EQ(lines[8], "  o que bloqueia a criação/exibição: o painel desta tela não foi criado; oculto pelo usuário "
                        "(Ocultar agora)");
    // False occlusion must read differently from unset occlusion.
    d.occlusionVisible = false;
    EXPECT_EQ(PillDiagnosticsFormatter::lines(d)[6],
              "  janela agora —; ordenada à frente: sim; isVisible: sim; oclusão: coberta/oculta");
}

TEST(PillDiagnosticsFormatterTest, DisplayNumberPrintsUnsigned) {
    PillScreenDiagnostics d = builtInDiagnostics();
    // The largest 32-bit display number must not print as negative.
    d.displayID = 4294967295u;
    EXPECT_EQ(PillDiagnosticsFormatter::lines(d)[0], "Tela Tela embutida (displayID 4294967295): com notch, escala 2x");
}

}  // namespace
}  // namespace kelo
