/*
 * Checks the verdict table of FocusVerdict::evaluate, the exact report text for a full run and an
 * empty run in two zones, and the JSON form of both result types, including statuses and dates
 * that are refused.
 */
#include "core/app/SpikeReportFormatter.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kelo {
namespace {

// Dereferences without a check; every instant passed to it in this file is one a Date can hold.
Date at(double secondsSince1970) {
    return *dateFromSecondsSince1970(secondsSince1970);
}

TEST(SpikeReportFormatterTest, FocusVerdict) {
    using S = SpikeStatus;
    using O = std::optional<std::string>;
    struct Case {
        O before, after, own;
        S status;
    };
    // Rows whose before equals own stay inconclusive whatever after holds. The rows with own
    // absent show that the own comparison is then skipped and after alone decides.
    const Case cases[] = {
        {"com.a", "com.a", "spikes", S::passed},
        {"com.a", "com.b", "spikes", S::failed},
        {"com.a", std::nullopt, "spikes", S::failed},
        {"spikes", "spikes", "spikes", S::inconclusive},
        {"spikes", "com.b", "spikes", S::inconclusive},
        {std::nullopt, "com.a", "spikes", S::inconclusive},
        {"", "", std::nullopt, S::inconclusive},
        {"com.a", "com.a", std::nullopt, S::passed},  // no own identifier: only "after" decides
        {"com.a", "com.b", std::nullopt, S::failed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FocusVerdict::evaluate(c.before, c.after, c.own), c.status)
            << c.before.value_or("-") << " -> " << c.after.value_or("-");
    }
}

TEST(SpikeReportFormatterTest, Render) {
    // The same environment is rendered again in UTC below; the three-hour gap between the two Data
    // lines comes only from the zone argument.
    SpikeEnvironment env{"Debian 12",
                         "x86_64",
                         {"DP-1 1920x1080", "HDMI-1 2560x1440"},
                         "0.1.0 (42)",
                         at(1'781'000'000)};  // 2026-06-09 10:13:20 UTC
    // The second result's empty lines exercise the no-details placeholder.
    std::vector<SpikeResult> results = {
        {"focus", "Foco fica no app da frente", SpikeStatus::passed, {"antes: com.a", "depois: com.a"}},
        {"paste", "Colar sem foco", SpikeStatus::inconclusive, {}},
    };
    EXPECT_EQ(SpikeReportFormatter::render(env, results, "America/Sao_Paulo"),
              "=== RELATÓRIO KeloSpikes ===\n"
              "Data: 09/06/2026 07:13 (America/Sao_Paulo)\n"
              "macOS: Debian 12 | máquina: x86_64 | app: 0.1.0 (42)\n"
              "Tela 1: DP-1 1920x1080\n"
              "Tela 2: HDMI-1 2560x1440\n"
              "\n"
              "Resumo: 1 PASSOU, 0 FALHOU, 1 INCONCLUSIVO\n"
              "\n"
              "[focus] Foco fica no app da frente: PASSOU\n"
              "   antes: com.a\n"
              "   depois: com.a\n"
              "\n"
              "[paste] Colar sem foco: INCONCLUSIVO\n"
              "   (sem detalhes: spike não rodado?)\n"
              "\n"
              "=== FIM ===");

    // Without screens the placeholder line appears, and an empty result list still yields the zero
    // summary.
    env.screens.clear();
    EXPECT_EQ(SpikeReportFormatter::render(env, {}, "UTC"), "=== RELATÓRIO KeloSpikes ===\n"
                                                            "Data: 09/06/2026 10:13 (UTC)\n"
                                                            "macOS: Debian 12 | máquina: x86_64 | app: 0.1.0 (42)\n"
                                                            "Telas: (nenhuma informada)\n"
                                                            "\n"
                                                            "Resumo: 0 PASSOU, 0 FALHOU, 0 INCONCLUSIVO\n"
                                                            "\n"
                                                            "=== FIM ===");
}

TEST(SpikeReportFormatterTest, JSONRoundTripAndKeys) {
    const SpikeResult result{"focus", "Foco", SpikeStatus::failed, {"a", "b"}};
    // ordered_json keeps the keys in the order written, which the exact dump comparison depends
    // on.
    const nlohmann::ordered_json j = result;
    EXPECT_EQ(j.dump(), R"({"id":"focus","title":"Foco","status":"FALHOU","lines":["a","b"]})");
    // The dump is parsed back as plain json, the type from_json takes.
    EXPECT_EQ(nlohmann::json::parse(j.dump()).get<SpikeResult>(), result);
    EXPECT_THROW(nlohmann::json::parse(R"({"id":"x","title":"t","status":"OK","lines":[]})").get<SpikeResult>(),
                 nlohmann::json::exception);

    // The date is 60.5 seconds past the offset, so it must be written as 60.5.
    const SpikeEnvironment env{"Debian 12", "x86_64", {"DP-1"}, "0.1.0", at(978'307'200 + 60.5)};
    const nlohmann::ordered_json e = env;
    EXPECT_EQ(e.dump(),
              R"({"macOSVersion":"Debian 12","machine":"x86_64","screens":["DP-1"],"appVersion":"0.1.0","date":60.5})");
    EXPECT_EQ(nlohmann::json::parse(e.dump()).get<SpikeEnvironment>(), env);
    // Past what a date holds (1e300, or 2286 once the offset is added): refused, never a wrapped year.
    for (const char* date : {"1e300", "9021692800", "-10300000000"}) {
        // Only the date differs from a valid object, so the throw comes from the date check;
        // 9021692800 plus the offset is 10000000000 Unix seconds.
        const std::string text =
            std::string(R"({"macOSVersion":"","machine":"","screens":[],"appVersion":"","date":)") + date + "}";
        // The streamed date names the failing case.
        EXPECT_THROW(nlohmann::json::parse(text).get<SpikeEnvironment>(), nlohmann::json::exception) << date;
    }
}

}  // namespace
}  // namespace kelo
