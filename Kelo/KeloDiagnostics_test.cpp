// The diagnostics report of the whole program, built from the sources the
// program itself wires (not injected ones), read back from the clipboard.
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/AppDiagnostics.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/island/KeloFelpoAssets.hpp"
#include "Kelo/kit/KeloGlassSupport.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/platform/Pasteboard.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(KeloDiagnosticsTest, TheReportReadsTheLiveMascotAndAppearance) {
    KELO_REQUIRE_X11();
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    session.enter();
    const AppFolders folders = AppPaths::userFolders();
    {
        JSONFileDefaults returningUser(folders.defaultsFile(), nullptr);
        returningUser.set("kelo.shell.onboardingDone", true);
    }
    // The mascot's pictures are missing from this build.
    KeloFelpoAssets::setResourceDirectoryForTesting(":/no-such-folder");
    KeloFelpoAssets::resetForTesting();
    {
        KeloApplication app({folders, nullptr, nullptr});
        app.launchSoon();
        ASSERT_TRUE(testing::processEventsUntil([&] { return app.delegate().coordinator() != nullptr; }, 5000));
        app.delegate().copyDiagnostics();
        const std::string report = Pasteboard::system().text().value_or("");
        EXPECT_NE(report.find(", Felpo=ligado (arquivos ausentes), "), std::string::npos) << report;
        EXPECT_NE(report.find("Aparência:\n  - " +
                              KeloGlassSupport::tabsDiagnosticLine(AppDiagnostics::buildSDKText()) + "; " +
                              KeloMaterial::diagnosticText() + "\n"),
                  std::string::npos)
            << report;
        // The music module's section, the system reader's (never started without a bus) and the Safari stand-in's.
        EXPECT_NE(report.find("  - Música: ligado\nsem faixa\nfonte do estado atual: nenhuma\n"), std::string::npos)
            << report;
        EXPECT_NE(report.find("Capa (último clique): nenhum clique desde que o Kelo abriu"), std::string::npos)
            << report;
        EXPECT_NE(report.find("  - Estado do stream: desligado\n  - Comando do stream: (ainda não iniciado)\n"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("Safari (fonte opcional):\n"), std::string::npos) << report;
        // Nothing asked the notification service: the router's first status.
        EXPECT_NE(report.find("Notificações: não verificado"), std::string::npos) << report;
        // The split screen is on by default, with its own pointer watch on this X server.
        EXPECT_NE(report.find("Split por notch:\n  - Ligado: sim · AXIsProcessTrusted: Confiável\n"
                              "  - Monitores: tap=sim, global=não, local=sim\n"),
                  std::string::npos)
            << report;
    }
    KeloFelpoAssets::setResourceDirectoryForTesting(":/felpo");
    KeloFelpoAssets::resetForTesting();
}

}  // namespace
}  // namespace kelo
