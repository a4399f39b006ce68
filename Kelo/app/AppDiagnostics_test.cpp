/*
 * Tests the diagnostics report end to end by building it with a fixed Sources bundle, a registry
 * of three fake modules and a stub coordinator, then comparing rendered lines. The fixture
 * disables the notes module and leaves the later subsystem callbacks unset, so the first test sees
 * every fallback; other tests set those callbacks and check the lines they produce. lines and
 * block split the rendered text so each assertion can target one section up to its blank line. Two
 * tests use the live platform instead: architecture and SDK text, and a clipboard copy that checks
 * the change-count hook and the log line.
 */
#include "Kelo/app/AppDiagnostics.hpp"

#include "Kelo/kit/KeloSurfaces.hpp"

#include "core/settings/Defaults.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"

#include "Kelo/platform/Pasteboard.hpp"
#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QSysInfo>

namespace kelo {
namespace {

// Only the diagnostics half of the shell matters here.
class ReportCoordinator final : public ShellCoordinating {
public:
    void start() override {}
    PanelPhase phase() const override { return PanelPhase::collapsed; }
    bool userHidden() const override { return false; }
    void setUserHidden(bool) override {}
    void toggleFromShortcut() override {}
    void finishCollapse(bool) override {}
    void collapse(const std::string&, bool) override {}
    void setIsland(IslandActivityModel*) override {}
    void openTab(const ModuleID&) override {}
    void rebuildScreens() override {}
    void updateFullScreenMonitoring() override {}
    void applyCompact() override {}
    void setContentDragHold(bool) override {}
    SplitTrayAppearance splitAppearance(const KeloScreen&) const override { return {}; }
    void windowDragChanged(bool, const std::string&) override {}
    void touchHoverSuppression() override {}
    // The diagnostic overrides return fixed text. The pill text ends in a newline, so collect's
    // empty-piece filter is exercised and exactly two pill lines reach the report.
    std::vector<std::string> screenDebugLines() const override { return {"DP-1 1920x1080 pílula"}; }
    std::string pillDiagnosticsText() const override { return "DP-1: pílula por falta de notch\nHDMI-1: oculta\n"; }
    std::string displayDiagnosticLine() const override { return "telas: todas"; }
    std::vector<DiagnosticsSection> missionControlSections() const override {
        return {{"Mission Control", {"estado: fechado"}}};
    }
    std::vector<ScreenInfo> screenInfos() const override { return {}; }
    void recreatePanels() override {}
    bool showTestPill(const std::string&) override { return false; }
};

// Splits on every '\n' and keeps empty pieces: "a\n" gives {"a", ""}, and an empty text gives one
// empty line. A blank line therefore marks a section's end for block.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

// The lines from `first` up to the next empty line.
std::vector<std::string> block(const std::string& report, const std::string& first) {
    // Collection starts at the first line equal to `first` and stops at the first empty line after
    // it. A heading that never appears gives an empty vector, which the split-section test relies
    // on.
    const auto all = lines(report);
    std::vector<std::string> out;
    bool in = false;
    for (const auto& l : all) {
        if (l == first) in = true;
        if (in && l.empty()) break;
        if (in) out.push_back(l);
    }
    return out;
}

class AppDiagnosticsTest : public ::testing::Test {
protected:
    // defaults_ is declared before registry_ and prefs_, so it exists when both stores are built
    // over it; the shell line in the report then reflects the default preferences.
    AppDiagnosticsTest() : registry_(ModuleSettingsStore(defaults_)), prefs_(ShellPreferencesStore(defaults_)) {
        registry_.store().migrateToV01IfNeeded();
        home_->summary = "Home: 2 atalho(s) ativo(s)";
        // The newline inside this summary checks that a multi-line summary is rendered with its
        // continuation line unindented.
        music_->summary = "tocando; Spotify\nCapa (último clique): nenhum clique desde que o Kelo abriu";
        notes_->summary = "ligado; notas: 3";
        for (auto& m : {home_, music_, notes_}) registry_.registerModule(m);
        // Notes is disabled while its summary opens with "ligado", so the two words disagree and
        // both are kept.
        registry_.setEnabled(false, ModuleID("notas"));

        // Fixed platform answers; the later subsystems' members stay unset.
        sources_.appVersion = [] { return "0.1.0 (42)"; };
        sources_.operatingSystem = [] { return "Debian GNU/Linux 12 (bookworm); kernel 6.1.0"; };
        sources_.architecture = [] { return "x86_64"; };
        sources_.accessibilityTrusted = [] { return true; };
        // Captures this, so a test can reset signing_ to simulate the background read still
        // running.
        sources_.signingSummary = [this] { return signing_; };
        // Counts prefetch requests; the report should make one only when no summary is ready.
        sources_.prefetchSigning = [this] { ++prefetches_; };
        sources_.bundlePath = [] { return "/home/ana/.local/bin/kelo"; };
        sources_.bundleID = [] { return "app.kelo.Kelo"; };
        sources_.homeDirectory = [] { return "/home/ana"; };
        sources_.logLines = [] { return std::vector<std::string>{"2026-01-01 10:00:00 [app] Kelo iniciado"}; };
        sources_.recentErrors = [] { return std::vector<std::string>{}; };
    }

    MemoryDefaults defaults_;
    ModuleRegistry registry_;
    ShellPreferencesModel prefs_;
    ReportCoordinator coordinator_;
    AppDiagnostics::Sources sources_;
    // Holds a value from the start, so by default no prefetch happens.
    std::optional<std::string> signing_ = "sem assinatura de código (o Linux não assina aplicativos)";
    int prefetches_ = 0;
    std::shared_ptr<FakeModule> home_ = std::make_shared<FakeModule>(ModuleDescriptors::home());
    std::shared_ptr<FakeModule> music_ = std::make_shared<FakeModule>(ModuleDescriptors::music());
    std::shared_ptr<FakeModule> notes_ = std::make_shared<FakeModule>(ModuleDescriptors::notes());
};

TEST_F(AppDiagnosticsTest, MissingSubsystemsShowTheirFallbacks) {
    const std::string report = AppDiagnostics::buildReport(registry_, prefs_, &coordinator_, sources_);
    const auto all = lines(report);
    // Indices 3 to 6 are the fixed positions of the version, system, architecture and shell lines
    // in the rendered report.
    ASSERT_GE(all.size(), 8u);
    EXPECT_EQ(all[3], "Versão do app: 0.1.0 (42)");
    EXPECT_EQ(all[4], "Linux: Debian GNU/Linux 12 (bookworm); kernel 6.1.0");
    EXPECT_EQ(all[5], "Arquitetura: x86_64");
    // No mascot note appears because mascotAssetsLoadable is unset, so the answer stays unknown.
    EXPECT_EQ(all[6], "Modo da casca: global=automatic, abre por hover, esconde em tela cheia=sim, estilo=automatic, "
                      "fechado=solidBlack, Felpo=ligado, telas: todas");

    // The fixed heading sits between the coordinator's screen line and its pill lines, and the
    // pill text's trailing newline adds no empty item.
    EXPECT_EQ(block(report, "Telas:"),
              (std::vector<std::string>{"Telas:", "  - DP-1 1920x1080 pílula", "  - Pílula: diagnóstico por tela",
                                        "  - DP-1: pílula por falta de notch", "  - HDMI-1: oculta"}));
    EXPECT_EQ(block(report, "Permissões:"),
              (std::vector<std::string>{
                  "Permissões:",
                  "  - Acessibilidade: concedida",
                  "  - Assinatura do app: sem assinatura de código (o Linux não assina aplicativos)",
                  "  - Caminho do app: /home/ana/.local/bin/kelo (caminho estável); bundle id app.kelo.Kelo",
                  "  - Notificações: não verificado",
                  "  - Automação Spotify: ainda não consultada (não bloqueia o app)",
                  "  - Automação Música: ainda não consultada (não bloqueia o app)",
                  "  - Pasta: não verificável sem tentar acessar",
                  "  - Abrir no login: estado desconhecido",
                  "  - Automação Safari: ainda não consultada (não bloqueia o app)",
              }));
    // Music's summary keeps its second line unindented, and Notes shows "desligado" before its own
    // "ligado" because the words differ.
    EXPECT_EQ(block(report, "Módulos:"),
              (std::vector<std::string>{"Módulos:", "  - Início: ligado; Home: 2 atalho(s) ativo(s)",
                                        "  - Música: ligado; tocando; Spotify",
                                        "Capa (último clique): nenhum clique desde que o Kelo abriu",
                                        "  - Notas: desligado; ligado; notas: 3"}));
    // Both sections show the placeholder because their sources are unset, yet they appear since
    // the music module is registered.
    EXPECT_EQ(block(report, "Now Playing do sistema:"),
              (std::vector<std::string>{"Now Playing do sistema:", "  - (ainda não iniciado)"}));
    EXPECT_EQ(block(report, "Safari (fonte opcional):"),
              (std::vector<std::string>{"Safari (fonte opcional):", "  - (ainda não iniciado)"}));
    EXPECT_EQ(block(report, "Mission Control:"), (std::vector<std::string>{"Mission Control:", "  - estado: fechado"}));
    const auto appearance = block(report, "Aparência:");
    // The heading plus a single item joining the tabs line and the material text.
    ASSERT_EQ(appearance.size(), 2u);
    // The kit's own line, which says what this build draws.
    KeloMaterial::setBackdrop(KeloMaterial::Backdrop::unblurred);
    EXPECT_EQ(appearance[1],
              "  - Abas: fallback material (bolha própria, sem glass nativo e sem contorno). Build com glass nativo: "
              "não; macOS com glass: não (Linux, sem Liquid Glass); " +
                  AppDiagnostics::buildSDKText() +
                  "; Material: sem desfoque no X11; preenchimento 0,96 para texto com contraste ≥ 4,5:1 sobre "
                  "qualquer fundo");
    EXPECT_EQ(block(report, "Erros recentes (0):"), (std::vector<std::string>{"Erros recentes (0):", "  (nenhum)"}));
    EXPECT_TRUE(report.ends_with("Log recente (1 linhas):\n  2026-01-01 10:00:00 [app] Kelo iniciado"));
    // signing_ held a summary, so no background read was requested.
    EXPECT_EQ(prefetches_, 0);
}

// The music and notes models open their summaries with whether they run: the
// module's own word is not written before the same word again.
TEST_F(AppDiagnosticsTest, AModuleWordIsNotRepeatedByItsSummary) {
    // Enabled notes now match the opening "ligado" of their summary, so the word is written once.
    registry_.setEnabled(true, ModuleID("notas"));
    // The first segment ends at the newline, giving opening "ligado".
    music_->summary = "ligado\nsem faixa\nCapa (último clique): nenhum clique desde que o Kelo abriu";
    const std::string report = AppDiagnostics::buildReport(registry_, prefs_, &coordinator_, sources_);
    EXPECT_EQ(block(report, "Módulos:"),
              (std::vector<std::string>{
                  "Módulos:", "  - Início: ligado; Home: 2 atalho(s) ativo(s)", "  - Música: ligado", "sem faixa",
                  "Capa (último clique): nenhum clique desde que o Kelo abriu", "  - Notas: ligado; notas: 3"}));
    // Words that disagree are both kept: they say different things.
    registry_.setEnabled(false, ModuleID("notas"));
    // Disabled again, the word "desligado" differs from the opening "ligado", so both are kept.
    EXPECT_EQ(block(AppDiagnostics::buildReport(registry_, prefs_, &coordinator_, sources_), "Módulos:").back(),
              "  - Notas: desligado; ligado; notas: 3");
}

TEST_F(AppDiagnosticsTest, SubsystemsThatExistFillTheirLines) {
    sources_.loginItemStatus = [] { return LoginItemService::Status::enabled; };
    sources_.notificationStatus = [] { return "autorizado"; };
    // The first two bundle ids get numbers, which pass through SystemPermissions::describe; any
    // other id gets nullopt and keeps the fallback text.
    sources_.automationStatus = [](const std::string& id) -> std::optional<std::int32_t> {
        if (id == "com.spotify.client") return 0;
        if (id == "com.apple.Music") return -600;
        return std::nullopt;
    };
    sources_.systemNowPlayingReportLines = [](const std::string& os) {
        return std::vector<std::string>{"adaptador: rodando", "sistema: " + os};
    };
    sources_.safariSection = [] { return DiagnosticsSection{"Safari (fonte opcional)", {"desligado"}}; };
    int mascotAsks = 0;
    // Counts calls and answers false, which adds the missing-files note to the shell line.
    sources_.mascotAssetsLoadable = [&]() -> std::optional<bool> {
        ++mascotAsks;
        return false;
    };

    const std::string report = AppDiagnostics::buildReport(registry_, prefs_, &coordinator_, sources_);
    EXPECT_NE(report.find("Felpo=ligado (arquivos ausentes), telas: todas"), std::string::npos);
    const auto permissions = block(report, "Permissões:");
    // Index 0 is the heading, so index n is the n-th permission in collect's order.
    EXPECT_EQ(permissions[4], "  - Notificações: autorizado");
    EXPECT_EQ(permissions[5], "  - Automação Spotify: permitido (0)");
    EXPECT_EQ(permissions[6], "  - Automação Música: app de destino não está rodando (-600)");
    EXPECT_EQ(permissions[8], "  - Abrir no login: ligado");
    EXPECT_EQ(permissions[9], "  - Automação Safari: ainda não consultada (não bloqueia o app)");
    // Which program the login entry starts: the install's, or this copy (a build folder's).
    for (const bool installed : {true, false}) {
        // Rebuilds the report for each value to check both texts appended after the login status.
        sources_.loginItemForInstall = [installed] { return installed; };
        EXPECT_EQ(block(AppDiagnostics::buildReport(registry_, prefs_, &coordinator_, sources_), "Permissões:")[8],
                  installed ? "  - Abrir no login: ligado; entrada para o Kelo instalado"
                            : "  - Abrir no login: ligado; entrada para esta cópia (fora de uma instalação)");
    }
    EXPECT_EQ(block(report, "Now Playing do sistema:"),
              (std::vector<std::string>{"Now Playing do sistema:", "  - adaptador: rodando",
                                        "  - sistema: Debian GNU/Linux 12 (bookworm); kernel 6.1.0"}));
    EXPECT_EQ(block(report, "Safari (fonte opcional):")[1], "  - desligado");
    // block returns nothing because the heading is absent when splitLines is unset.
    EXPECT_EQ(block(report, "Split por notch:").size(), 0u) << "no section without the controller";
    sources_.splitLines = [] {
        return std::vector<std::string>{"Ligado: sim · AXIsProcessTrusted: Confiável",
                                        "Monitores: tap=sim, global=não, local=sim", "Último evento: nenhum"};
    };
    EXPECT_EQ(block(AppDiagnostics::buildReport(registry_, prefs_, &coordinator_, sources_), "Split por notch:"),
              (std::vector<std::string>{"Split por notch:", "  - Ligado: sim · AXIsProcessTrusted: Confiável",
                                        "  - Monitores: tap=sim, global=não, local=sim", "  - Último evento: nenhum"}));

    // The mascot answer is asked once and kept.
    AppDiagnostics::buildReport(registry_, prefs_, &coordinator_, sources_);
    // Several reports were built, but the false answer was cached in sources_ after the first, so
    // the callback ran once.
    EXPECT_EQ(mascotAsks, 1);

    // The appearance line says how the material is drawn here.
    KeloMaterial::setBackdrop(KeloMaterial::Backdrop::blurred);
    const std::string withBlur = AppDiagnostics::buildReport(registry_, prefs_, &coordinator_, sources_);
    EXPECT_TRUE(block(withBlur, "Aparência:")[1].ends_with("; Material: desfoque do gerenciador de janelas (KWin)"));
    KeloMaterial::setBackdrop(KeloMaterial::Backdrop::unblurred);
}

TEST_F(AppDiagnosticsTest, SignatureStillBeingReadAndNoShellYet) {
    // No summary yet: the report must show the placeholder and request exactly one prefetch.
    signing_.reset();
    // A registry with only the home module, so no music module is present and its sections are
    // skipped.
    ModuleRegistry bare{ModuleSettingsStore(defaults_)};
    bare.registerModule(home_);
    // A null coordinator removes the screen lines, the pill lines, the display part and the
    // coordinator sections.
    const std::string report = AppDiagnostics::buildReport(bare, prefs_, nullptr, sources_);
    EXPECT_EQ(prefetches_, 1);
    EXPECT_NE(
        report.find("  - Assinatura do app: lendo a assinatura em segundo plano; copie o diagnóstico de novo em 1 s"),
        std::string::npos);
    // Only the fixed heading remains without a coordinator.
    EXPECT_EQ(block(report, "Telas:"), (std::vector<std::string>{"Telas:", "  - Pílula: diagnóstico por tela"}));
    // The display part falls back to "?" at the end of the shell line.
    EXPECT_NE(report.find("Felpo=ligado, ?\n"), std::string::npos);
    EXPECT_EQ(report.find("Now Playing do sistema"), std::string::npos);  // no music module
    EXPECT_EQ(report.find("Mission Control"), std::string::npos);

    // Once the summary is available it replaces the placeholder on the next report.
    signing_ = "sem assinatura";
    EXPECT_NE(
        AppDiagnostics::buildReport(bare, prefs_, nullptr, sources_).find("  - Assinatura do app: sem assinatura\n"),
        std::string::npos);
}

TEST(AppDiagnosticsLiveTest, RealArchitectureAndBuildSDK) {
    // Runs against the real platform and Qt build, so expected values are computed the same way
    // rather than fixed.
    EXPECT_EQ(AppDiagnostics::architectureText(), QSysInfo::currentCpuArchitecture().toStdString());
    EXPECT_EQ(AppDiagnostics::buildSDKText(), std::string("SDK: Qt ") + QT_VERSION_STR);
    EXPECT_NE(AppDiagnostics::appVersionText().find(" ("), std::string::npos);
}

TEST(AppDiagnosticsCopyTest, CopiesPlainTextMarksItAsOursAndLogs) {
    std::vector<std::int64_t> marked;
    // Records each count the hook receives so the test can compare it with the pasteboard's
    // current count.
    AppDiagnostics::onOwnPasteboardWrite = [&](std::int64_t count) { marked.push_back(count); };
    const std::string text = "açaí 👍🏽 kelo!";  // 12 user-perceived characters
    AppDiagnostics::copyToClipboard(text);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
    // Exactly one call, with the change count the pasteboard reports after the write.
    EXPECT_EQ(marked, std::vector<std::int64_t>{Pasteboard::system().changeCount()});
    const auto logged = KeloLog::shared().lines();
    ASSERT_FALSE(logged.empty());
    EXPECT_TRUE(logged.back().ends_with("[diagnóstico] relatório copiado para o clipboard (12 caracteres)"))
        << logged.back();
    // The hook is global and captures a local vector, so it is cleared before that vector goes out
    // of scope.
    AppDiagnostics::onOwnPasteboardWrite = nullptr;
}

}  // namespace
}  // namespace kelo
